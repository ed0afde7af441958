/*
 * Keeps records in a vector of slots, each linked two ways: on a chain from its hash bucket, and
 * on one recency list from FHead (most recent) to FTail (least). Find moves a hit to the front of
 * both. Add first drops any record for the id, then takes a slot by evicting the tail when full,
 * reusing a freed slot, or appending one. Invalidate and Clear put slots on the free list rather
 * than shrinking the vector, so indices and record addresses stay put.
 */
#include "db/SampleCache.h"

#include <algorithm>

TSampleCache::TSampleCache(int ACapacity)
    : FCapacity(ACapacity), FBuckets(size_t(ACapacity) * 3 / 2 + 1, None) {
    FSlots.reserve(size_t(ACapacity));
}

int TSampleCache::Bucket(qint64 AID) const {
    const auto id = quint64(AID);
    // The id's two 32-bit halves are XORed before the modulo, so ids that differ only in their
    // high half still spread.
    return int((quint32(id) ^ quint32(id >> 32)) % quint32(FBuckets.size()));
}

int TSampleCache::FindSlot(qint64 AID) {
    int& head = FBuckets[size_t(Bucket(AID))];
    int previous = None;
    // previous trails slot, so a hit deeper in the chain can be cut out and placed at head.
    for (int slot = head; slot != None; previous = slot, slot = FSlots[size_t(slot)].BucketNext) {
        if (FSlots[size_t(slot)].Key != AID)
            continue;
        if (previous != None) { // to the front of the chain: repeated lookups stay short
            FSlots[size_t(previous)].BucketNext = FSlots[size_t(slot)].BucketNext;
            FSlots[size_t(slot)].BucketNext = head;
            head = slot;
        }
        return slot;
    }
    return None;
}

TSampleData* TSampleCache::Find(qint64 AID) {
    const int slot = FindSlot(AID);
    if (slot == None)
        return nullptr;
    if (slot != FHead) {
        Unlink(slot);
        LinkFront(slot);
    }
    return &FSlots[size_t(slot)].Data;
}

TSampleData* TSampleCache::Add(qint64 AID) {
    Invalidate(AID); // one record per id, whatever the caller did before
    const int slot = TakeFreeSlot();
    TSlot& entry = FSlots[size_t(slot)];
    entry.Key = AID;
    int& head = FBuckets[size_t(Bucket(AID))];
    entry.BucketNext = head;
    head = slot;
    LinkFront(slot);
    ++FCount;
    return &entry.Data;
}

int TSampleCache::TakeFreeSlot() {
    // The evicted tail's data is reset, so the new id starts from an empty record; Add raises the
    // count again.
    if (FCount >= FCapacity) { // full: the least recently used record makes room
        const int slot = FTail;
        Unlink(slot);
        RemoveFromBucket(slot);
        FSlots[size_t(slot)].Data = TSampleData();
        --FCount;
        return slot;
    }
    if (!FFreeSlots.empty()) {
        const int slot = FFreeSlots.back();
        FFreeSlots.pop_back();
        return slot;
    }
    FSlots.emplace_back();
    return int(FSlots.size()) - 1;
}

void TSampleCache::Invalidate(qint64 AID) {
    const int slot = FindSlot(AID);
    if (slot == None)
        return;
    Unlink(slot);
    RemoveFromBucket(slot);
    FSlots[size_t(slot)].Data = TSampleData();
    FFreeSlots.push_back(slot);
    --FCount;
}

void TSampleCache::Clear() {
    FFreeSlots.clear();
    // Walking downwards leaves slot 0 at the back of the free list, so it is reused first.
    for (int slot = int(FSlots.size()) - 1; slot >= 0; --slot) {
        FSlots[size_t(slot)] = TSlot();
        FFreeSlots.push_back(slot);
    }
    std::fill(FBuckets.begin(), FBuckets.end(), None);
    FHead = FTail = None;
    FCount = 0;
}

void TSampleCache::RemoveFromBucket(int ASlot) {
    int* link = &FBuckets[size_t(Bucket(FSlots[size_t(ASlot)].Key))];
    // The slot must be on its bucket's chain; the walk follows the link fields so the one pointing
    // at it can be rewritten.
    while (*link != ASlot)
        link = &FSlots[size_t(*link)].BucketNext;
    *link = FSlots[size_t(ASlot)].BucketNext;
    FSlots[size_t(ASlot)].BucketNext = None;
}

void TSampleCache::Unlink(int ASlot) {
    TSlot& entry = FSlots[size_t(ASlot)];
    (entry.Prev != None ? FSlots[size_t(entry.Prev)].Next : FHead) = entry.Next;
    (entry.Next != None ? FSlots[size_t(entry.Next)].Prev : FTail) = entry.Prev;
    entry.Prev = entry.Next = None;
}

void TSampleCache::LinkFront(int ASlot) {
    TSlot& entry = FSlots[size_t(ASlot)];
    entry.Prev = None;
    entry.Next = FHead;
    (FHead != None ? FSlots[size_t(FHead)].Prev : FTail) = ASlot;
    FHead = ASlot;
}
