#include "db/SampleCache.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

TSampleData* AddNamed(TSampleCache& cache, qint64 id) {
    TSampleData* record = cache.Add(id);
    record->ID = id;
    record->Name = QString::number(id);
    return record;
}

} // namespace

TEST(SampleCache, AddedRecordsStartEmptyAndAreFoundUntilInvalidated) {
    TSampleCache cache;
    TSampleData* record = cache.Add(42);
    EXPECT_EQ(record->ID, 0);
    EXPECT_TRUE(record->Name.isEmpty());
    record->Name = QStringLiteral("kick");
    EXPECT_EQ(cache.Find(42), record);
    EXPECT_EQ(cache.Find(43), nullptr);
    cache.Invalidate(42);
    EXPECT_EQ(cache.Find(42), nullptr);
    EXPECT_EQ(cache.Count(), 0);
    cache.Invalidate(42); // gone already: nothing happens
}

TEST(SampleCache, TheLeastRecentlyUsedRecordMakesRoomWhenFull) {
    TSampleCache cache;
    ASSERT_EQ(cache.Capacity(), 5120);
    TSampleData* first = AddNamed(cache, 1);
    for (qint64 id = 2; id <= 5120; ++id)
        AddNamed(cache, id);
    EXPECT_EQ(cache.Find(1), first); // looked up: now the most recently used
    TSampleData* added = cache.Add(5121);
    EXPECT_EQ(cache.Count(), 5120);
    EXPECT_EQ(cache.Find(2), nullptr);  // the least recently used went
    EXPECT_TRUE(added->Name.isEmpty()); // its slot was emptied for the new id
    EXPECT_EQ(cache.Find(1), first);
    EXPECT_EQ(first->Name, QStringLiteral("1"));
    for (qint64 id = 3; id <= 5121; ++id)
        ASSERT_NE(cache.Find(id), nullptr) << id;
    cache.Add(5122); // 1 is now the oldest again
    EXPECT_EQ(cache.Find(1), nullptr);
}

TEST(SampleCache, InvalidatedAndClearedSlotsAreReused) {
    TSampleCache cache;
    AddNamed(cache, 1);
    TSampleData* second = AddNamed(cache, 2);
    AddNamed(cache, 3);
    cache.Invalidate(2);
    EXPECT_EQ(cache.Count(), 2);
    EXPECT_EQ(cache.Add(4), second);
    cache.Clear();
    EXPECT_EQ(cache.Count(), 0);
    for (qint64 id : {1, 3, 4})
        EXPECT_EQ(cache.Find(id), nullptr);
    TSampleData* again = cache.Add(9);
    EXPECT_TRUE(again->Name.isEmpty());
    EXPECT_EQ(cache.Count(), 1);
}

TEST(SampleCache, IdsSharingABucketAndFullSixtyFourBitIdsStaySeparate) {
    TSampleCache cache;
    // The first three share bucket 5: (low 32 bits XOR high 32 bits) modulo 7681.
    const qint64 ids[] = {5, 5 + 7681, (qint64(1) << 32) | 4, -1, std::numeric_limits<qint64>::max()};
    for (qint64 id : ids)
        AddNamed(cache, id);
    for (qint64 id : ids)
        ASSERT_NE(cache.Find(id), nullptr) << id;
    cache.Invalidate(5 + 7681);
    EXPECT_EQ(cache.Find(5 + 7681), nullptr);
    EXPECT_EQ(cache.Find(5)->Name, QStringLiteral("5"));
    EXPECT_EQ(cache.Find(ids[2])->ID, ids[2]);
    AddNamed(cache, 5); // adding an id again replaces its record instead of doubling it
    EXPECT_EQ(cache.Count(), 4);
}
