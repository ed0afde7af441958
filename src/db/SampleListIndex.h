#pragma once

#include "db/SampleChangeWatch.h"
#include "db/SampleKeys.h"

#include <QtGlobal>
#include <chrono>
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
// the statement meanwhile; the answers below read whatever is left at once.
class TSampleListIndex {
public:
    explicit TSampleListIndex(sqlite3* db);
    ~TSampleListIndex();

    // True when the keys are in memory and follow every write so far, so that an
    // answer costs no read of the whole library.
    bool Ready();
    // Reads the keys for about the budget; true once Ready.
    bool ContinueLoading(std::chrono::milliseconds budget);

    // Every sample of the view in the order.
    std::optional<std::vector<qint64>> All(int order, bool descending);
    // These samples (as a statement selected them) in the order.
    std::optional<std::vector<qint64>> Sorted(const std::vector<qint64>& ids, int order, bool descending);
    // The samples the search finds, in the order.
    std::optional<std::vector<qint64>> Search(const TTextSearch& search, int order, bool descending);

private:
    bool Refresh();
    void BeginLoading();
    std::vector<qint64> IDsOf(const std::vector<uint32_t>& rows, bool descending) const;

    sqlite3* FDB;
    TSampleChangeWatch FWatch;
    TSampleKeys FKeys;
    std::unique_ptr<TSampleOrders> FOrders;
    bool FLoaded = false;
    bool FUsable = false;
};
