#pragma once

#include <QString>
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
};
constexpr int SampleOrderCount = soPath + 1;

// "ORDER BY ..." for the order, " DESC" on every key when descending; empty for
// a value outside the enumeration (no order).
QString SampleOrderByClause(int order, bool descending);

// The statement that selects the identifiers of the samples a filter clause
// (without WHERE; empty for all) selects, in the order given.
QString SampleListSql(const QString& whereClause, int order, bool descending);

// The identifiers that statement selects, in its order.
std::vector<qint64> SelectSampleIDs(TSamplesDatabase& db, const QString& sql);
