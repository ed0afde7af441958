/*
 * Keeps, for each sample-list order, the live rows of TSampleKeys sorted as the matching ORDER BY
 * would sort them, and updates those lists as rows change. CompareKeys tries each of an order's
 * keys in turn. A text key compares by precomputed ranks when both texts have one, and by its
 * bytes otherwise. In every order but the name's, ties are broken by the row's place in the name
 * order. Build sorts an order from scratch and Merge puts changed rows back in place. Update keeps
 * the name order and FNameRank current at once, so the other orders' tie-breaks are right when
 * their pending rows are merged later.
 */
#include "db/SampleOrders.h"

#include "db/NaturalOrder.h"

#include <algorithm>
#include <numeric>

namespace {

// One key of an order: Text chooses whether Column indexes the row's Texts or its Numbers.
struct TOrderKey {
    bool Text;
    int Column;
    bool Natural = false; // text in the natural order rather than NOCASE's
};

// The keys of each order, as SampleOrderByClause lists them (the name last).
const std::vector<TOrderKey> OrderKeys[SampleOrderCount] = {
    {{true, tcName, true}},
    {{true, tcExtension}},
    {{true, tcFileType}},
    {{false, ncChannels}},
    {{false, ncBitsPerSample}},
    {{false, ncSampleRate}},
    {{false, ncTempo}},
    {{false, ncTimeSigNumerator}, {false, ncTimeSigDenominator}},
    {{false, ncRootNote}},
    {{false, ncDuration}},
    {{false, ncFileSize}},
    {{false, ncModifiedDateTime}},
    {{false, ncRating}},
    {{true, tcComment}},
    {{true, tcPath}},
    {{false, ncDetectedTempo}},
    {{false, ncKeyIndex}, {false, ncPitchClass}},
    {{false, ncLoudnessRank}},
    {{true, tcCategory}},
};

int CompareTexts(std::string_view a, std::string_view b, bool natural) {
    return natural ? CompareNatural(a, b) : CompareNoCase(a, b);
}

int CompareNumbers(double a, double b) {
    return a < b ? -1 : a > b ? 1 : 0;
}

} // namespace

int TSampleOrders::CompareText(uint32_t a, uint32_t b, bool natural) const {
    // The same pool index means the same text, so no lookup is needed.
    if (a == b)
        return 0;
    const std::vector<uint32_t>& rank = FTextRank[natural];
    // Ranks are used only when both texts were ranked in this collation. Texts that compare equal
    // share a rank, so the result agrees with the byte comparison below.
    if (a < rank.size() && b < rank.size() && rank[a] != Unranked && rank[b] != Unranked)
        return rank[a] < rank[b] ? -1 : rank[a] > rank[b] ? 1 : 0;
    return CompareTexts(FKeys.Texts().Text(a), FKeys.Texts().Text(b), natural);
}

int TSampleOrders::CompareKeys(int order, const TSampleKeyRow& a, const TSampleKeyRow& b) const {
    for (const TOrderKey& key : OrderKeys[order]) {
        const size_t column = size_t(key.Column);
        const int difference = key.Text ? CompareText(a.Texts[column], b.Texts[column], key.Natural)
                                        : CompareNumbers(a.Numbers[column], b.Numbers[column]);
        if (difference != 0)
            return difference;
    }
    return 0;
}

bool TSampleOrders::Less(int order, uint32_t a, uint32_t b) const {
    // When the keys are equal, every order but the name's breaks the tie by name place. In the
    // name order equal names are left tied, and std::sort may put them in any order.
    if (const int difference = CompareKeys(order, FKeys.Row(a), FKeys.Row(b)))
        return difference < 0;
    return order != soName && FNameRank[a] < FNameRank[b];
}

// Sorting the distinct texts once lets a million rows compare by number.
// The natural order is only ever asked of names, so only the names are ranked in it.
std::vector<uint32_t> TSampleOrders::TextsToRank(bool natural) const {
    std::vector<uint32_t> ids;
    // The NOCASE ranking covers every text in the pool, whatever column it came from.
    if (!natural) {
        ids.resize(FKeys.Texts().Size());
        std::iota(ids.begin(), ids.end(), 0);
        return ids;
    }
    std::vector<bool> seen(FKeys.Texts().Size());
    for (uint32_t row = 0; row < FKeys.RowCount(); ++row) {
        const uint32_t name = FKeys.Row(row).Texts[tcName];
        // Only live rows' names are ranked, each once; a name index beyond the pool is skipped.
        if (FKeys.Row(row).ID >= 0 && name < seen.size() && !seen[name]) {
            seen[name] = true;
            ids.push_back(name);
        }
    }
    return ids;
}

void TSampleOrders::RankTexts(bool natural) {
    const TTextPool& texts = FKeys.Texts();
    const auto compare = [&](uint32_t a, uint32_t b) {
        return CompareTexts(texts.Text(a), texts.Text(b), natural);
    };
    std::vector<uint32_t> sorted = TextsToRank(natural);
    std::sort(sorted.begin(), sorted.end(), [&](uint32_t a, uint32_t b) { return compare(a, b) < 0; });
    std::vector<uint32_t>& rank = FTextRank[natural];
    // Texts missing from sorted keep Unranked and fall back on byte comparison in CompareText.
    rank.assign(texts.Size(), Unranked);
    uint32_t place = 0;
    for (size_t i = 0; i < sorted.size(); ++i) {
        // Texts that compare equal share a place: under NOCASE, "a", "A" and "b" get places 0, 0
        // and 1.
        if (i > 0 && compare(sorted[i - 1], sorted[i]) != 0)
            ++place;
        rank[sorted[i]] = place;
    }
}

void TSampleOrders::RankNames() {
    // Rows missing from the name order, those without a sample, keep place 0.
    FNameRank.assign(FKeys.RowCount(), 0);
    const std::vector<uint32_t>& names = FAscending[soName];
    for (size_t place = 0; place < names.size(); ++place)
        FNameRank[names[place]] = uint32_t(place);
}

void TSampleOrders::Build(int order) {
    // Ranks are made before sorting because Less reads them through CompareText.
    for (const TOrderKey& key : OrderKeys[order])
        if (key.Text && FTextRank[key.Natural].empty())
            RankTexts(key.Natural);
    // Less breaks ties with FNameRank, which only the built name order fills.
    if (order != soName && !FBuilt[soName])
        Build(soName);
    std::vector<uint32_t>& rows = FAscending[size_t(order)];
    rows.clear();
    for (uint32_t row = 0; row < FKeys.RowCount(); ++row)
        if (FKeys.Row(row).ID >= 0)
            rows.push_back(row);
    std::sort(rows.begin(), rows.end(), [&](uint32_t a, uint32_t b) { return Less(order, a, b); });
    FBuilt[size_t(order)] = true;
    // A fresh sort already includes every pending change, and the positions taken from the old
    // list no longer hold.
    FPendingRows[size_t(order)].clear();
    FPositions[size_t(order)].clear();
    if (order == soName)
        RankNames();
}

const std::vector<uint32_t>& TSampleOrders::Ascending(int order) {
    std::vector<uint32_t>& pending = FPendingRows[size_t(order)];
    // An order is built the first time it is asked for; after that only the rows touched since the
    // last call are merged in.
    if (!FBuilt[size_t(order)]) {
        Build(order);
    } else if (!pending.empty()) {
        Merge(order, pending);
        pending.clear();
    }
    return FAscending[size_t(order)];
}

const std::vector<uint32_t>& TSampleOrders::Positions(int order) {
    const std::vector<uint32_t>& rows = Ascending(order);
    std::vector<uint32_t>& positions = FPositions[size_t(order)];
    // Build and Merge clear the positions, so a size that differs from RowCount means they are
    // rebuilt from the current list.
    if (positions.size() != FKeys.RowCount()) {
        positions.assign(FKeys.RowCount(), 0);
        for (size_t place = 0; place < rows.size(); ++place)
            positions[rows[place]] = uint32_t(place);
    }
    return positions;
}

void TSampleOrders::Merge(int order, const std::vector<uint32_t>& touchedRows) {
    // Indexing touched by row requires every touched row to be below RowCount.
    std::vector<bool> touched(FKeys.RowCount());
    std::vector<uint32_t> moved;
    for (const uint32_t row : touchedRows)
        if (!touched[row]) { // a row touched twice since the last merge moves once
            touched[row] = true;
            if (FKeys.Row(row).ID >= 0)
                moved.push_back(row);
        }
    std::vector<uint32_t>& rows = FAscending[size_t(order)];
    // Every touched row leaves the list; rows without a sample stay out, and live ones come back
    // through moved.
    std::erase_if(rows, [&](uint32_t row) { return row < touched.size() && touched[row]; });
    const auto less = [&](uint32_t a, uint32_t b) { return Less(order, a, b); };
    std::sort(moved.begin(), moved.end(), less);
    std::vector<uint32_t> merged(rows.size() + moved.size());
    // Both inputs are sorted by the same less, so one pass merges them. For example, the list [3,
    // 1, 4] with row 1 changed becomes [3, 4], and row 1 is merged back at its new place.
    std::merge(rows.begin(), rows.end(), moved.begin(), moved.end(), merged.begin(), less);
    rows = std::move(merged);
    FPositions[size_t(order)].clear();
}

void TSampleOrders::Update(const std::vector<uint32_t>& touchedRows) {
    if (touchedRows.empty())
        return;
    // The name order first: the others fall back on the names' places.
    if (FBuilt[soName]) {
        // After RankNames, untouched rows keep their order relative to each other, so the other
        // orders stay sorted and only their touched rows need to move.
        Merge(soName, touchedRows);
        RankNames();
    }
    for (int order = 0; order < SampleOrderCount; ++order)
        if (order != soName && FBuilt[size_t(order)]) {
            std::vector<uint32_t>& pending = FPendingRows[size_t(order)];
            // Rows touched more than once pile up here, and Merge moves each one once. Orders
            // never built get nothing, because Build reads all rows.
            pending.insert(pending.end(), touchedRows.begin(), touchedRows.end());
        }
}
