/*
 * Removes the copies of a duplicate group and keeps one file. Each other file is moved to the
 * Trash first. The library then merges the removed samples' annotations into the kept one, and the
 * report says per file what was handed on. When that change fails, every moved file is put back
 * from the Trash. The report counts the files removed and those that stayed, and adds one line of
 * text per event.
 */
#include "duplicates/RemoveOthers.h"

#include "core/Exception.h"
#include "core/Trash.h"
#include "db/DuplicateMerge.h"

#include <QFileInfo>
#include <map>

namespace {

QString NameOf(const QString& path) {
    return QFileInfo(path).fileName();
}

// "rating 4, its comment, 2 tags and 1 group", or empty when nothing was handed on.
QString HandedOn(const TMergedAnnotations& merged) {
    // For rating 4, a comment and 2 tags the parts join as "rating 4, its comment and 2 tags". A
    // single part comes back as it is, and no parts give an empty string through value(0).
    QStringList parts;
    if (merged.Rating > 0)
        parts << QStringLiteral("rating %1").arg(merged.Rating);
    if (merged.CommentAdded)
        parts << QStringLiteral("its comment");
    if (merged.TagsAdded > 0)
        parts << (merged.TagsAdded == 1 ? QStringLiteral("1 tag")
                                        : QStringLiteral("%1 tags").arg(merged.TagsAdded));
    if (merged.GroupsAdded > 0)
        parts << (merged.GroupsAdded == 1 ? QStringLiteral("1 group")
                                          : QStringLiteral("%1 groups").arg(merged.GroupsAdded));
    if (parts.size() > 1)
        return parts.mid(0, parts.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") +
               parts.last();
    return parts.value(0);
}

void PutBack(const std::map<qint64, std::pair<TGroupSample, TTrashOutcome>>& moved, TRemovalReport& report) {
    // A file that cannot be put back is reported with its Trash location, so the user can recover
    // it by hand.
    for (const auto& [id, entry] : moved)
        if (!RestoreFromTrash(entry.second, entry.first.Path))
            report.Lines << QStringLiteral("%1 could not be put back; it is in the Trash at %2")
                                .arg(entry.first.Path, entry.second.TrashedPath);
}

} // namespace

TRemovalReport RemoveOthers(TSamplesDatabase& db, const TGroupSample& keep,
                            const std::vector<TGroupSample>& others) {
    TRemovalReport report;
    if (!QFileInfo(keep.Path).isFile()) { // the copies may be all that is left of the sound
        report.Stayed = int(others.size());
        report.Lines
            << QStringLiteral("Nothing was removed: the file to keep, %1, is not there.").arg(keep.Path);
        return report;
    }
    std::map<qint64, std::pair<TGroupSample, TTrashOutcome>> moved;
    std::vector<SampleId> removing;
    for (const TGroupSample& other : others) {
        // The kept sample, if it is also listed among the others, is skipped rather than trashed.
        if (other.Sample == keep.Sample)
            continue;
        const TTrashOutcome outcome = MoveToTrash(other.Path);
        if (!outcome.Moved) {
            ++report.Stayed;
            report.Lines << QStringLiteral("%1 stays: it could not be moved to the Trash (%2)")
                                .arg(other.Path, outcome.Error);
            continue;
        }
        // Keyed by the raw identifier, so each merge result can find its file and its Trash
        // location.
        moved[other.Sample.Value()] = {other, outcome};
        removing.push_back(other.Sample);
    }
    // When no file moved, the library is not touched.
    if (removing.empty())
        return report;
    try {
        for (const TMergedAnnotations& merged : MergeDuplicatesInto(db, keep.Sample, removing)) {
            const auto& [sample, outcome] = moved.at(merged.From.Value());
            const QString handed = HandedOn(merged);
            report.Lines
                << QStringLiteral("%1 moved to the Trash (%2)").arg(sample.Path, outcome.TrashedPath) +
                       (handed.isEmpty() ? QString()
                                         : QStringLiteral("; %1 went to %2").arg(handed, NameOf(keep.Path)));
            ++report.Removed;
        }
    } catch (const Exception& e) {
        report.Lines << QStringLiteral("The library could not be changed (%1); the files are put back.")
                            .arg(e.Message());
        PutBack(moved, report);
        // Every moved file counts as stayed, even one PutBack could not restore, since its line
        // already says where it lies.
        report.Stayed += int(removing.size());
    }
    return report;
}
