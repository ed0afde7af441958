#pragma once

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
// Reading a million samples' keys takes seconds, so the list reads them in slices
// between the window's events (ContinueLoading) and shows a first screenful from
// the statement meanwhile; the answers below read whatever is left at once. The
// first orders are sorted on a worker thread, which only reads the keys: nothing
// changes them until they are ready. Keys given up are freed there too.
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
    bool Refresh();
    void BeginLoading();
    void FinishReading(TSampleKeys::TLoad state, int order);
    void Discard();
    std::vector<qint64> IDsOf(const std::vector<uint32_t>& rows, bool descending) const;

    sqlite3* FDB;
    TSampleChangeWatch FWatch;
    TSampleKeys FKeys;
    std::unique_ptr<TSampleOrders> FOrders;
    TState FState = TState::Empty;
    bool FUsable = false;
    // Declared last, so that they are waited for before the keys they use go.
    std::future<std::unique_ptr<TSampleOrders>> FOrdering;
    std::future<void> FDiscarding;
};
