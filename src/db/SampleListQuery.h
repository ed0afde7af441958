#pragma once

#include "db/TextSearch.h"

#include <QString>
#include <chrono>
#include <optional>
#include <vector>

class TSamplesDatabase;

// The orders the sample list can show, one per column, in the columns' design order.
enum TSampleOrder {
    soName,
    soExtension,
    soFileType,
    soChannels,
    soBitsPerSample,
    soSampleRate,
    soTempo,
    soTimeSignature,
    soRootNote,
    soDuration,
    soFileSize,
    soModifiedDateTime,
    soRating,
    soComment,
    soPath,
    soDetectedTempo,
    soKey,
    soLoudness,
    soCategory,
};
constexpr int SampleOrderCount = soCategory + 1;

// "ORDER BY ..." for the order, " DESC" on every key when descending; empty for
// a value outside the enumeration (no order).
QString SampleOrderByClause(int order, bool descending);

// The statement that selects the identifiers of the samples a filter clause
// (without WHERE; empty for all) selects, in the order given.
QString SampleListSql(const QString& whereClause, int order, bool descending);

// The identifiers that statement selects, in its order.
std::vector<qint64> SelectSampleIDs(TSamplesDatabase& db, const QString& sql);

// What the sample list loads: the samples a filter clause selects (all when it is
// empty), in an order. Search is set when the filter only looks for a text.
struct TSampleListRequest {
    QString WhereClause;
    std::optional<TTextSearch> Search;
    int Order = soName;
    bool Descending = false;
};

// The identifiers SampleListSql(WhereClause, Order, Descending) selects, in an order
// that statement allows: from the keys the library keeps in memory where they can
// answer, from the statement otherwise.
std::vector<qint64> SelectSampleIDs(TSamplesDatabase& db, const TSampleListRequest& request);

// The first count identifiers of the request, by the statement with a limit: what
// the list shows at once while the keys of a large library are still being read.
std::vector<qint64> SelectFirstSampleIDs(TSamplesDatabase& db, const TSampleListRequest& request, int count);

// At least the number of samples the library holds (its largest identifier),
// known at once however large the library.
qint64 SampleCountBound(TSamplesDatabase& db);

// Whether SelectSampleIDs would answer from the keys in memory now, without
// reading the library whole first.
bool SampleListKeysReady(TSamplesDatabase& db);
// Reads the keys for about the budget, the request's order made ready with them;
// true once they are ready.
bool LoadSampleListKeys(TSamplesDatabase& db, std::chrono::milliseconds budget,
                        const TSampleListRequest& request);
