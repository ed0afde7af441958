#pragma once

#include <QString>
#include <atomic>
#include <thread>
#include <vector>

class TSamplesDatabase;

// One group of the chart: a column value (as text) and how many samples have it.
struct TStatisticsRow {
    QString Value;
    qint64 Count = 0;
};

// How the library's samples divide over one column of SampleInfoView: every value
// with its count, in the column's order (samples without an analysis's value last). All columns but FileType
// count only samples of playable types.
//
// Run may be called from a worker thread: it reads through the library's own
// connection (the only one that can read while the library is held exclusively),
// which SQLite serializes, so the user-interface thread's own statements wait at
// most for one step of it. Cancel stops a running query within a few
// microseconds and is safe from any thread.
class TSampleStatisticsQuery {
public:
    // Throws EDatabaseError for a column the chart does not know.
    TSampleStatisticsQuery(TSamplesDatabase& db, const QString& column);

    static bool IsChartColumn(const QString& column);
    static QString Sql(const QString& column);

    // The rows, or nothing when cancelled. Throws ESQLite3 when the query fails.
    std::vector<TStatisticsRow> Run();
    void Cancel() { FCancelled = true; }
    bool Cancelled() const { return FCancelled; }

private:
    static int Progress(void* query);

    QString FLibraryPath; // read through a connection of the counting thread's own
    QString FColumn;
    std::atomic<bool> FCancelled = false;
};
