/*
 * Builds the rows the window lists from analysed samples. The reader loads the tag names (category
 * by category) and the group names into hashes once, when it is made. Each Row then splits the
 * path into name and folder, copies the file's properties, and reads the rating and the sample's
 * tag and group ids through the database. Those ids are turned into names through the hashes.
 */
#include "duplicates/ui/DuplicateRows.h"

#include "db/GroupTable.h"
#include "db/SampleDB.h"
#include "db/TagTable.h"

#include <QFileInfo>

TDuplicateRowReader::TDuplicateRowReader(TSamplesDatabase& db) : FDB(db) {
    // Only tags reached through a category get a name; an id missing from a hash comes back as an
    // empty string.
    for (const TTagCategory& category : FDB.Tags().Categories())
        for (const TTag& tag : FDB.Tags().OfCategory(category.ID))
            FTagNames.insert(tag.ID.Value(), tag.Name);
    for (const TGroup& group : FDB.Groups().All())
        FGroupNames.insert(group.ID.Value(), group.Name);
}

TDuplicateRow TDuplicateRowReader::Row(const TAnalysedSample& sample, TDuplicateRelation relation) {
    TDuplicateRow row;
    const QFileInfo file(sample.Path);
    row.Sample = sample.Sample;
    row.Path = sample.Path;
    row.Name = file.fileName();
    row.Folder = file.path();
    row.Format = sample.Extension.toUpper();
    row.Size = sample.Size;
    row.SampleRate = sample.SampleRate;
    row.BitsPerSample = sample.BitsPerSample;
    row.Relation = relation;
    // Without sample data the rating stays 0.
    if (const PSampleData data = FDB.Samples().Data(sample.Sample))
        row.Rating = data->Rating;
    for (const TagId tag : FDB.Tags().OfSample(sample.Sample))
        row.Tags.append(FTagNames.value(tag.Value()));
    for (const GroupId group : FDB.Groups().OfSample(sample.Sample))
        row.Groups.append(FGroupNames.value(group.Value()));
    return row;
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
    // A value outside the enum gets an empty text.
    return {};
}
