/*
 * Keeps the sample list's keys and orders in memory and answers the list's requests from them.
 * Loading moves from Empty through Reading and Ordering to Ready: BeginLoading starts the read,
 * ContinueLoading advances it within a budget, and FinishReading builds the orders on a worker
 * thread. Each time Ready is checked it takes the change watch's notes: a few changed samples are
 * re-read by ID and the orders updated, while "everything" starts a fresh load. All, Sorted and
 * Search wait through Refresh and return nothing when the keys are unusable, leaving the sorting
 * to SQLite.
 */
#include "db/SampleListIndex.h"

#include "db/SampleOrders.h"
#include "db/TextSearch.h"

#include <algorithm>
#include <utility>

TSampleListIndex::TSampleListIndex(sqlite3* db) : FDB(db), FWatch(db) {}

TSampleListIndex::~TSampleListIndex() = default;

// Freeing a million rows of keys takes a while: a worker does it.
void TSampleListIndex::Discard() {
    // Waiting first keeps at most one worker freeing old keys.
    if (FDiscarding.valid())
        FDiscarding.wait();
    FDiscarding =
        std::async(std::launch::async, [keys = std::move(FKeys), orders = std::move(FOrders)]() mutable {
            orders.reset(); // it refers to the keys
            keys = TSampleKeys();
        });
    // The moved-from keys are replaced by a definite empty set.
    FKeys = TSampleKeys();
}

// Changes made while the keys are read are taken afterwards: the read may or may
// not have seen them, and reading those samples again settles it.
void TSampleListIndex::BeginLoading() {
    Discard();
    FGathered.reset();
    // Changes noted before this read are dropped, because the new read covers them.
    FWatch.Take();
    // When LibraryFileOf yields a file, a TKeysReadElsewhere reads the keys from it; otherwise
    // they are read in slices on this connection.
    if (const std::optional<QString> file = TKeysReadElsewhere::LibraryFileOf(FDB))
        FReadingElsewhere = std::make_unique<TKeysReadElsewhere>(*file);
    else
        FKeys.BeginLoad(FDB);
    FState = TState::Reading;
}

bool TSampleListIndex::Ready() {
    if (FState != TState::Ready)
        return false;
    TSampleChangeWatch::TChanges changes = FWatch.Take();
    // Unusable keys cannot be patched, so any change to a sample triggers a full read; with no
    // changes, unusable keys still count as ready and the queries fall back to SQLite.
    if (changes.Everything || (!FUsable && !changes.SampleIDs.empty())) {
        BeginLoading();
        return false;
    }
    if (FUsable && !changes.SampleIDs.empty()) {
        FGathered.reset();
        std::vector<uint32_t> touched;
        // A failed reload leaves the keys unusable until the next change triggers a full read.
        FUsable = FKeys.Reload(FDB, changes.SampleIDs, touched);
        if (FUsable)
            FOrders->Update(touched);
    }
    return true;
}

void TSampleListIndex::FinishReading(TSampleKeys::TLoad state, int order) {
    FUsable = state == TSampleKeys::TLoad::Done;
    // Unsupported keys get orders and become Ready at once; because FUsable is false, the queries
    // answer nothing.
    if (!FUsable) {
        FOrders = std::make_unique<TSampleOrders>(FKeys);
        FState = TState::Ready;
        return;
    }
    FState = TState::Ordering;
    // The worker reads FKeys, so nothing may replace them until its result is collected; while the
    // state is Ordering, ContinueLoading starts no other read.
    FOrdering = std::async(std::launch::async, [this, order] {
        TOrdered ordered{std::make_unique<TSampleOrders>(FKeys), soName, {}};
        ordered.Orders->Ascending(soName);
        // An order out of range falls back to soName.
        if (order >= 0 && order < SampleOrderCount)
            ordered.Order = order;
        ordered.IDs = IDsOf(ordered.Orders->Ascending(ordered.Order), false);
        return ordered;
    });
}

bool TSampleListIndex::ContinueLoading(std::chrono::milliseconds budget, int order) {
    if (Ready())
        return true;
    const auto end = std::chrono::steady_clock::now() + budget;
    if (FState == TState::Empty)
        BeginLoading();
    if (FState == TState::Reading) {
        std::optional<TSampleKeys::TLoad> read;
        try {
            read = ContinueReading(budget);
        } catch (...) {
            FState = TState::Empty; // the read was ended (a rollback): the next call begins again
            FReadingElsewhere.reset();
            throw;
        }
        if (!read)
            return false;
        FinishReading(*read, order);
    }
    if (FState == TState::Ordering) { // a small library's orders are made within the budget
        if (FOrdering.wait_until(end) != std::future_status::ready)
            return false;
        TOrdered ordered = FOrdering.get();
        FOrders = std::move(ordered.Orders);
        // The IDs of the requested order are kept so that the next All for that order need not map
        // them again.
        FGathered.emplace(ordered.Order, std::move(ordered.IDs));
        FState = TState::Ready;
    }
    // This takes the changes made while loading.
    return Ready();
}

std::optional<TSampleKeys::TLoad> TSampleListIndex::ContinueReading(std::chrono::milliseconds budget) {
    if (!FReadingElsewhere) {
        const TSampleKeys::TLoad state = FKeys.ContinueLoad(budget);
        // Nothing means the read goes on.
        return state == TSampleKeys::TLoad::Reading ? std::nullopt : std::optional(state);
    }
    std::optional<TKeysReadElsewhere::TRead> read = FReadingElsewhere->Wait(budget);
    if (!read)
        return std::nullopt;
    FReadingElsewhere.reset();
    FKeys = std::move(read->Keys);
    return read->State;
}

// Blocks until loading completes, in hour-long slices.
bool TSampleListIndex::Refresh() {
    while (!ContinueLoading(std::chrono::hours(1), soName)) {
    }
    return FUsable;
}

// Descending order reverses the ascending list, so tied samples come out reversed as well.
std::vector<qint64> TSampleListIndex::IDsOf(const std::vector<uint32_t>& rows, bool descending) const {
    std::vector<qint64> ids(rows.size());
    std::transform(rows.begin(), rows.end(), ids.begin(), [&](uint32_t row) { return FKeys.Row(row).ID; });
    if (descending)
        std::reverse(ids.begin(), ids.end());
    return ids;
}

std::optional<std::vector<qint64>> TSampleListIndex::All(int order, bool descending) {
    if (!Refresh())
        return std::nullopt;
    // The kept list is consumed whatever the order, so only the first All after ordering can use
    // it: gathered for order 3, All(3, true) reverses it, and a later All(3) maps FOrders again.
    if (auto gathered = std::exchange(FGathered, std::nullopt); gathered && gathered->first == order) {
        std::vector<qint64> ids = std::move(gathered->second);
        if (descending)
            std::reverse(ids.begin(), ids.end());
        return ids;
    }
    return IDsOf(FOrders->Ascending(order), descending);
}

std::optional<std::vector<qint64>> TSampleListIndex::Sorted(const std::vector<qint64>& ids, int order,
                                                            bool descending) {
    if (!Refresh())
        return std::nullopt;
    std::vector<uint32_t> rows;
    rows.reserve(ids.size());
    for (const qint64 id : ids) {
        const std::optional<uint32_t> row = FKeys.RowOf(id);
        if (!row)
            return std::nullopt; // the keys do not know it: let SQLite sort
        rows.push_back(*row);
    }
    const std::vector<uint32_t>& positions = FOrders->Positions(order);
    // Rows are ranked by their position in the whole order: if row 5 holds position 0 and row 2
    // position 1, row 5 comes first.
    std::sort(rows.begin(), rows.end(), [&](uint32_t a, uint32_t b) { return positions[a] < positions[b]; });
    return IDsOf(rows, descending);
}

// Walking the order and keeping the rows that match leaves nothing to sort.
std::optional<std::vector<qint64>> TSampleListIndex::Search(const TTextSearch& search, int order,
                                                            bool descending) {
    if (!Refresh())
        return std::nullopt;
    // One flag per pooled text, indexed by text id, so each distinct text is tested only once.
    const std::vector<bool> found = TextsContaining(FKeys.Texts(), search.Text);
    std::vector<uint32_t> rows;
    for (const uint32_t row : FOrders->Ascending(order)) {
        const auto& texts = FKeys.Row(row).Texts;
        if ((search.InName && found[texts[tcName]]) || (search.InPath && found[texts[tcPath]]) ||
            (search.InComment && found[texts[tcComment]]))
            rows.push_back(row);
    }
    return IDsOf(rows, descending);
}
