#pragma once

#include "db/RowIds.h"
#include "db/SampleCache.h"
#include "db/SqliteConnection.h"

#include <memory>
#include <optional>

// The library's samples: their displayed values (kept in a cache of recently
// read records), ratings, comments, preview history and deletion.
class TSampleTable {
public:
    explicit TSampleTable(TLibraryConnection& AConnection) : FConnection(AConnection) {}

    // Made when the connection opens, dropped when it closes.
    void OpenCache();
    void CloseCache();

    // The record stays valid until that sample is invalidated, the cache is
    // cleared or the connection closes: copy what you keep.
    PSampleData Data(SampleId AId);
    int Count();
    void UpdateRating(SampleId AId, int ARating);
    void UpdateRatingAndComment(SampleId AId, int ARating, const QString& AComment);
    void TouchPreviewDate(SampleId AId);
    void CascadeDelete(SampleId AId);
    void CascadeDeleteOfFileType(FileTypeId AFileType);
    void ClearCache();
    void ClearCacheFor(SampleId AId);

private:
    void ReadData(TSampleData& AData, SampleId AId);

    TLibraryConnection& FConnection;
    std::unique_ptr<TSampleCache> FCache;
    std::optional<TLibraryStatement> FDataStatement;
};
