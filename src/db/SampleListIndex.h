#pragma once

#include "db/KeysReadElsewhere.h"
#include "db/SampleChangeWatch.h"
#include "db/SampleKeys.h"

#include <QtGlobal>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <vector>

class TSampleOrders;
struct TTextSearch;

// Answers the sample list's orders and searches from the keys in memory instead
// of a sorting statement: the keys are read once, and afterwards only the samples
// the connection changed are read again. Every answer is nothing when the keys
// cannot give it exactly as SQLite would (the caller then runs the statement).
//
// Reading a million samples' keys takes seconds, so the list shows a first
// screenful from the statement meanwhile and looks for the keys between the
// window's events (ContinueLoading); the answers below wait for whatever is left.
// A library with a write-ahead log has its keys read by a worker on a connection
// of its own (TKeysReadElsewhere); another is read in slices on the window's
// connection. The first orders are sorted on a worker thread, which only reads
// the keys: nothing changes them until they are ready. Keys given up are freed
// there too.
class TSampleListIndex {
public:
    explicit TSampleListIndex(sqlite3* db);
    ~TSampleListIndex();

    // True when the keys are in memory and follow every write so far, so that an
    // answer costs no read of the whole library.
    bool Ready();
    // Reads the keys for about the budget, and has the name order and the order
    // asked for made ready with them; true once Ready.
    bool ContinueLoading(std::chrono::milliseconds budget, int order);

    // Every sample of the view in the order.
    std::optional<std::vector<qint64>> All(int order, bool descending);
    // These samples (as a statement selected them) in the order.
    std::optional<std::vector<qint64>> Sorted(const std::vector<qint64>& ids, int order, bool descending);
    // The samples the search finds, in the order.
    std::optional<std::vector<qint64>> Search(const TTextSearch& search, int order, bool descending);

    // Samples the background writer committed on its own connection.
    void NoteWrittenElsewhere(const std::vector<qint64>& sampleIDs) {
        FWatch.NoteWrittenElsewhere(sampleIDs);
    }

private:
    enum class TState { Empty, Reading, Ordering, Ready };
    // What the worker makes once the keys are read: the orders, and the list in
    // the order asked for, which the window would otherwise gather row by row
    // from a million keys in one go.
    struct TOrdered {
        std::unique_ptr<TSampleOrders> Orders;
        int Order = -1;
        std::vector<qint64> IDs;
    };
    bool Refresh();
    void BeginLoading();
    // How the read ended, once it has; raises what it met.
    std::optional<TSampleKeys::TLoad> ContinueReading(std::chrono::milliseconds budget);
    void FinishReading(TSampleKeys::TLoad state, int order);
    void Discard();
    std::vector<qint64> IDsOf(const std::vector<uint32_t>& rows, bool descending) const;

    sqlite3* FDB;
    TSampleChangeWatch FWatch;
    TSampleKeys FKeys;
    std::unique_ptr<TSampleOrders> FOrders;
    TState FState = TState::Empty;
    bool FUsable = false;
    // The list the worker gathered, until it is taken or the keys change.
    std::optional<std::pair<int, std::vector<qint64>>> FGathered;
    // Declared last, so that they are waited for before the keys they use go.
    std::unique_ptr<TKeysReadElsewhere> FReadingElsewhere;
    std::future<TOrdered> FOrdering;
    std::future<void> FDiscarding;
};
