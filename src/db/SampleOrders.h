#pragma once

#include "db/SampleKeys.h"
#include "db/SampleListQuery.h"

#include <array>
#include <vector>

// The sample list's orders over the keys in memory: for each column, the rows in
// the order its ORDER BY gives, made when first asked for and kept in step with
// changed rows by merging them in. Names compare in the natural order
// (NaturalOrder.h), other text as NOCASE does (ASCII letters folded, other bytes
// as they are); rows that the order's keys leave equal follow
// the name order, which is one of the orders the statement allows. A descending
// order is this order read backwards.
class TSampleOrders {
public:
    explicit TSampleOrders(const TSampleKeys& keys) : FKeys(keys) {}

    // The live rows, ascending.
    const std::vector<uint32_t>& Ascending(int order);
    // Each row's place in Ascending(order); rows without a sample have none that counts.
    const std::vector<uint32_t>& Positions(int order);
    // Moves the rows whose keys changed (or whose samples came or went) to their
    // places: in the name order at once (every order falls back on it), in the
    // others when next asked for, so a rating costs one merge, not one per column.
    void Update(const std::vector<uint32_t>& touchedRows);

private:
    int CompareText(uint32_t a, uint32_t b, bool natural) const;
    int CompareKeys(int order, const TSampleKeyRow& a, const TSampleKeyRow& b) const;
    bool Less(int order, uint32_t a, uint32_t b) const;
    std::vector<uint32_t> TextsToRank(bool natural) const;
    void RankTexts(bool natural);
    void Build(int order);
    void Merge(int order, const std::vector<uint32_t>& touchedRows);
    void RankNames();

    const TSampleKeys& FKeys;
    std::array<std::vector<uint32_t>, SampleOrderCount> FAscending;
    std::array<bool, SampleOrderCount> FBuilt{};
    std::array<std::vector<uint32_t>, SampleOrderCount> FPositions;
    std::array<std::vector<uint32_t>, SampleOrderCount>
        FPendingRows; // touched since the order was last merged
    // By text, NOCASE's [0] and the natural [1], each made when an order first needs it;
    // texts added after the ranking, or not ranked in that order, compare by their bytes.
    static constexpr uint32_t Unranked = UINT32_MAX;
    std::array<std::vector<uint32_t>, 2> FTextRank;
    std::vector<uint32_t> FNameRank; // by row: its place in the name order
};
