#include "db/SampleStatistics.h"

#include "db/RawStatement.h"
#include "db/SQLite3Error.h"
#include "db/SampleDB.h"

#include <memory>
#include <sqlite3.h>

namespace {

const char* const ChartColumns[] = {"Channels", "BitsPerSample", "SampleRate", "FileType",
                                    "Rating",   "KeyIndex",      "Category"};

// The analysis's columns list the samples without a value last: the chart draws
// its last row as the remainder.
QString OrderOf(const QString& column) {
    if (column == QLatin1String("KeyIndex"))
        return QStringLiteral("KeyIndex < 0, KeyIndex");
    if (column == QLatin1String("Category"))
        return QStringLiteral("Category = '', Category");
    return column;
}
constexpr int ProgressInstructions = 1000;

// Installs the cancel check for the duration of one query.
class TProgressHandler {
public:
    TProgressHandler(sqlite3* db, int (*handler)(void*), void* context) : FDB(db) {
        sqlite3_progress_handler(FDB, ProgressInstructions, handler, context);
    }
    ~TProgressHandler() { sqlite3_progress_handler(FDB, 0, nullptr, nullptr); }
    TProgressHandler(const TProgressHandler&) = delete;
    TProgressHandler& operator=(const TProgressHandler&) = delete;

private:
    sqlite3* FDB;
};

} // namespace

TSampleStatisticsQuery::TSampleStatisticsQuery(TSamplesDatabase& db, const QString& column)
    : FLibraryPath(db.DatabaseName()), FColumn(column) {
    if (!IsChartColumn(column))
        throw EDatabaseError(QStringLiteral("No statistics for the column \"%1\"").arg(column));
    // The query reaches the thread that runs it through a Qt thread pool, whose
    // locks the thread sanitizer cannot see: Run reads this store first, which
    // orders the construction before the run by the language's own rules too.
    FCancelled.store(false, std::memory_order_release);
}

bool TSampleStatisticsQuery::IsChartColumn(const QString& column) {
    for (const char* known : ChartColumns)
        if (column == QLatin1String(known))
            return true;
    return false;
}

QString TSampleStatisticsQuery::Sql(const QString& column) {
    QString sql = QStringLiteral("SELECT ") + column + QStringLiteral(", COUNT(*)") + QStringLiteral("\n") +
                  QStringLiteral("FROM SampleInfoView") + QStringLiteral("\n");
    if (column != QLatin1String("FileType"))
        sql += QStringLiteral("WHERE CanPlay = 1") + QStringLiteral("\n");
    return sql + QStringLiteral("GROUP BY ") + column + QStringLiteral("\n") + QStringLiteral("ORDER BY ") +
           OrderOf(column);
}

int TSampleStatisticsQuery::Progress(void* context) {
    return static_cast<const TSampleStatisticsQuery*>(context)->FCancelled ? 1 : 0;
}

std::vector<TStatisticsRow> TSampleStatisticsQuery::Run() {
    std::vector<TStatisticsRow> rows;
    if (FCancelled)
        return rows;
    // A connection of its own: the count reads while the window's connection
    // goes on, and the library's write-ahead log keeps writers out of its way.
    TLibraryConnection connection;
    connection.SetDatabaseName(FLibraryPath);
    connection.Open();
    sqlite3* db = connection.Handle();
    const TRawStatement statement = PrepareRaw(db, Sql(FColumn).toUtf8().toStdString());
    sqlite3_stmt* raw = statement.get();
    const TProgressHandler progress(db, &TSampleStatisticsQuery::Progress, this);
    int result = SQLITE_ROW;
    while ((result = sqlite3_step(raw)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
        rows.push_back({QString::fromUtf8(text ? text : ""), sqlite3_column_int64(raw, 1)});
    }
    if (result == SQLITE_INTERRUPT && FCancelled)
        return {};
    if (result != SQLITE_DONE)
        SQLite3Raise(db, result);
    return rows;
}
