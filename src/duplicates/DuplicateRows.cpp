/*
 * Turns the finder's groups, which hold positions into the searched samples, into the rows the
 * window lists, with each sample's current rating, tags and groups. The annotations of all members
 * come from one SampleAnnotations call. Each group is then walked in order, a member without an
 * entry gets no row, and a group left with fewer than two rows is dropped.
 */
#include "duplicates/DuplicateRows.h"

#include "db/SampleAnnotations.h"

#include <QFileInfo>

namespace {

TDuplicateRow RowOf(const TAnalysedSample& sample, TDuplicateRelation relation,
                    const TSampleAnnotation& annotation) {
    TDuplicateRow row;
    const QFileInfo file(sample.Path);
    row.Sample = sample.Sample;
    row.Path = sample.Path;
    // The path is split for display: "/a/b/kick.wav" gives Name "kick.wav" and Folder "/a/b", and
    // a "wav" extension gives Format "WAV".
    row.Name = file.fileName();
    row.Folder = file.path();
    row.Format = sample.Extension.toUpper();
    row.Size = sample.Size;
    row.SampleRate = sample.SampleRate;
    row.BitsPerSample = sample.BitsPerSample;
    row.Relation = relation;
    row.Rating = annotation.Rating;
    row.Tags = annotation.Tags;
    row.Groups = annotation.Groups;
    return row;
}

} // namespace

std::vector<std::vector<TDuplicateRow>> DuplicateRowsOf(TSqliteConnection& db,
                                                        const std::vector<TAnalysedSample>& samples,
                                                        const std::vector<TDuplicateGroup>& groups) {
    std::vector<SampleId> members;
    for (const TDuplicateGroup& group : groups)
        for (const TDuplicateMember& member : group.Members)
            members.push_back(samples[member.File].Sample);
    const auto annotations = SampleAnnotations(db, members);
    std::vector<std::vector<TDuplicateRow>> rows;
    for (const TDuplicateGroup& group : groups) {
        std::vector<TDuplicateRow> groupRows;
        for (const TDuplicateMember& member : group.Members) {
            const TAnalysedSample& sample = samples[member.File];
            const auto annotation = annotations.find(sample.Sample.Value());
            if (annotation != annotations.end())
                groupRows.push_back(RowOf(sample, member.Relation, annotation->second));
        }
        // A group of three with one member missing keeps its two rows; a group of two with one
        // missing would list a single file and is dropped.
        if (groupRows.size() >= 2)
            rows.push_back(std::move(groupRows));
    }
    return rows;
}

QString RelationText(TDuplicateRelation relation) {
    switch (relation) {
    case TDuplicateRelation::Byte:
        return QStringLiteral("byte-identical");
    case TDuplicateRelation::SameAudio:
        return QStringLiteral("same audio");
    case TDuplicateRelation::Near:
        return QStringLiteral("near-duplicate");
    }
    // Reached only for a value outside the three cases, which the window then shows with an empty
    // name.
    return {};
}
