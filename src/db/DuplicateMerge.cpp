/*
 * Merges duplicate samples into one kept sample inside a transaction. MergeOne folds each other
 * sample's rating, comment, tags and groups into a running TAnnotations for the kept one.
 * MergeDuplicatesInto then writes the combined rating and comment once, deletes the merged copies
 * and commits.
 */
#include "db/DuplicateMerge.h"

#include "db/SampleDB.h"
#include "db/Transaction.h"

#include <QStringList>

namespace {

struct TAnnotations {
    int Rating = 0;
    QString Comment;
};

TAnnotations AnnotationsOf(TSamplesDatabase& db, SampleId sample) {
    const PSampleData data = db.Samples().Data(sample);
    // A sample with no data yields rating 0 and an empty comment, so it contributes nothing.
    return data ? TAnnotations{data->Rating, data->Comment} : TAnnotations{};
}

// Counts the IDs in adding that had lacks. Example: had {1, 2} and adding {2, 3, 4} give 2.
template <typename Id> int CountNew(const QList<Id>& had, const QList<Id>& adding) {
    int count = 0;
    for (const Id& id : adding)
        count += !had.contains(id);
    return count;
}

TMergedAnnotations MergeOne(TSamplesDatabase& db, SampleId keep, SampleId other, TAnnotations& kept) {
    TMergedAnnotations merged;
    merged.From = other;
    const TAnnotations given = AnnotationsOf(db, other);
    // kept is the running result, so each copy is compared with the highest rating so far.
    // Example: keep 2, then copies rated 4 and 3 give Rating 4, then 0.
    if (given.Rating > kept.Rating) {
        kept.Rating = given.Rating;
        merged.Rating = given.Rating;
    }
    const QString comment = given.Comment.trimmed();
    // The test is a substring test: a kept comment of "snare drums" absorbs a copy's "drums"
    // without adding a line.
    if (!comment.isEmpty() && !kept.Comment.contains(comment)) {
        kept.Comment = kept.Comment.isEmpty() ? comment : kept.Comment + QLatin1Char('\n') + comment;
        merged.CommentAdded = true;
    }
    const QList<TagId> tags = db.Tags().OfSample(other);
    // Counted before adding; once the tags are added, every one would already be present.
    merged.TagsAdded = CountNew(db.Tags().OfSample(keep), tags);
    for (const TagId tag : tags)
        db.Tags().AddSampleTag(keep, tag);
    const QList<GroupId> groups = db.Groups().OfSample(other);
    merged.GroupsAdded = CountNew(db.Groups().OfSample(keep), groups);
    for (const GroupId group : groups)
        db.Groups().AddSample(group, keep);
    return merged;
}

} // namespace

std::vector<TMergedAnnotations> MergeDuplicatesInto(TSamplesDatabase& db, SampleId keep,
                                                    const std::vector<SampleId>& others) {
    std::vector<TMergedAnnotations> merged;
    TTransaction transaction(db);
    TAnnotations kept = AnnotationsOf(db, keep);
    const TAnnotations before = kept;
    // Skipping keep means the kept sample is never merged into itself or deleted.
    for (const SampleId other : others)
        if (other != keep)
            merged.push_back(MergeOne(db, keep, other, kept));
    // The kept sample's rating and comment are written only when a copy changed them, and then
    // only once.
    if (kept.Rating != before.Rating || kept.Comment != before.Comment)
        db.Samples().UpdateRatingAndComment(keep, kept.Rating, kept.Comment);
    // Only samples actually merged are deleted, and only after all copying is done; Commit follows
    // last.
    for (const TMergedAnnotations& done : merged)
        db.Samples().CascadeDelete(done.From);
    transaction.Commit();
    return merged;
}
