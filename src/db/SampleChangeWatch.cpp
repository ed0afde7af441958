#include "db/SampleChangeWatch.h"

#include "db/RawStatement.h"

#include <cstring>
#include <sqlite3.h>

TSampleChangeWatch::TSampleChangeWatch(sqlite3* db) : FDB(db) {
    FTotalChangesAtStart = TotalChanges();
    FDataVersionAtStart = DataVersion();
    sqlite3_update_hook(FDB, &TSampleChangeWatch::RowChanged, this);
}

TSampleChangeWatch::~TSampleChangeWatch() {
    sqlite3_update_hook(FDB, nullptr, nullptr);
}

qint64 TSampleChangeWatch::TotalChanges() const {
    return qint64(sqlite3_total_changes64(FDB));
}

// Changes by another connection to the same file leave no trace in this one's
// hooks; this counter moves only for those.
unsigned TSampleChangeWatch::DataVersion() const {
    sqlite3_stmt* raw = nullptr;
    const bool prepared = sqlite3_prepare_v2(FDB, "PRAGMA data_version", -1, &raw, nullptr) == SQLITE_OK;
    const TRawStatement statement(raw);
    return prepared && sqlite3_step(raw) == SQLITE_ROW ? unsigned(sqlite3_column_int64(raw, 0)) : 0;
}

// Runs inside SQLite's statement: it only takes notes.
void TSampleChangeWatch::RowChanged(void* watch, int, const char* database, const char* table, qint64 rowID) {
    auto& self = *static_cast<TSampleChangeWatch*>(watch);
    ++self.FRowsReported;
    if (std::strcmp(database, "main") != 0 || self.FChanges.Everything)
        return;
    // The analysis's and the corrections' rows are keyed by their sample.
    if (std::strcmp(table, "Sample") == 0 || std::strcmp(table, "SampleAnalysis") == 0 ||
        std::strcmp(table, "SampleCorrection") == 0) {
        self.FChanges.SampleIDs.insert(rowID);
        if (self.FChanges.SampleIDs.size() > FollowedSampleLimit)
            self.FChanges.Everything = true;
    } else if (std::strcmp(table, "Path") == 0 || std::strcmp(table, "FileType") == 0) {
        self.FChanges.Everything = true; // a folder or type name stands in the keys of many samples
    }
}

void TSampleChangeWatch::NoteWrittenElsewhere(const std::vector<qint64>& sampleIDs) {
    if (!FChanges.Everything)
        FChanges.SampleIDs.insert(sampleIDs.begin(), sampleIDs.end());
    if (FChanges.SampleIDs.size() > FollowedSampleLimit)
        FChanges.Everything = true;
    // The writer reports after it committed: the file's version moved for these
    // samples, and moves again for whatever it reports next.
    FDataVersionAtStart = DataVersion();
}

TSampleChangeWatch::TChanges TSampleChangeWatch::Take() {
    // Every row a statement changes directly is reported to the hook, except
    // when SQLite empties a table in one step; those rows are counted all the same.
    const qint64 total = TotalChanges();
    const unsigned dataVersion = DataVersion();
    if (total - FTotalChangesAtStart > FRowsReported || dataVersion != FDataVersionAtStart)
        FChanges.Everything = true;
    if (FChanges.Everything)
        FChanges.SampleIDs.clear();
    TChanges changes = std::move(FChanges);
    FChanges = {};
    FRowsReported = 0;
    FTotalChangesAtStart = total;
    FDataVersionAtStart = dataVersion;
    return changes;
}
