#include "LibraryGenerator.h"
#include "core/ChLog.h"
#include "db/SampleDB.h"
#include "db/SchemaUpdater.h"
#include "db/SqliteQuery.h"
#include "smartgroups/SmartGroup.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>
#include <sqlite3.h>
#include <vector>

// A library of 100,000 samples in 2,000 folders.
namespace {

constexpr int SampleTotal = 100000;
constexpr int FolderTotal = 2000;

std::unique_ptr<QTemporaryDir> GDir;
std::unique_ptr<TSamplesDatabase> GDB;

void CreateLibrary() {
    GDir = std::make_unique<QTemporaryDir>();
    Log.SetFileName(GDir->filePath(QStringLiteral("Crateon.log")));
    GDB = std::make_unique<TSamplesDatabase>();
    GDB->SetDatabaseName(GDir->filePath(QStringLiteral("Crateon.db3")));
    GDB->OpenWithAutoCreate();
    TSchemaUpdater().Execute(*GDB);
    GDB->StartTransaction();
    FillLibrary(*GDB, SampleTotal, FolderTotal);
    GDB->Commit();
    GDB->Close();
    GDB->Open(); // as the program runs: reopened after the upgrade, in exclusive mode
    GDB->SetLockingMode(TLockingMode::lmExclusive);
}

// The sample list's identifier query for a filter clause (empty: no filter).
QString IdentifierSql(const QString& clause) {
    return QStringLiteral("SELECT\n  ID\nFROM SampleView\n") +
           (clause.isEmpty() ? QString() : QStringLiteral("WHERE ") + clause) +
           QStringLiteral("\nORDER BY Name");
}

QString LocationClause() {
    return TSmartGroup(riPath, rcStartsWith, QStringLiteral("/home/ana/Samples/Pack07/")).AsWhereClause();
}

// The navigator's search over all text columns.
QString SearchClause() {
    TSmartGroup group;
    group.SetComparisonType(ctOr);
    for (TRuleItem item : {riName, riPath, riComment})
        group.AddRule(item, rcContains, QStringLiteral("kick"), QString());
    return group.AsWhereClause();
}

} // namespace

static void BM_GetSampleData_Hit(benchmark::State& state) {
    GDB->Samples().ClearCache();
    for (qint64 id = 1; id <= 1000; ++id)
        GDB->Samples().Data(SampleId(id));
    qint64 id = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(GDB->Samples().Data(SampleId(id)));
        id = id % 1000 + 1;
    }
}
BENCHMARK(BM_GetSampleData_Hit);

// Walking all ids in turn, more than the cache holds: every call misses.
static void BM_GetSampleData_Miss(benchmark::State& state) {
    GDB->Samples().ClearCache();
    qint64 id = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(GDB->Samples().Data(SampleId(id)));
        id = id % SampleTotal + 1;
    }
}
BENCHMARK(BM_GetSampleData_Miss);

// As the sample list loads: a forward-only query, the ID field read by name per row.
static void IdentifierQuery(benchmark::State& state, const QString& clause) {
    const QString sql = IdentifierSql(clause);
    std::vector<qint64> ids;
    for (auto _ : state) {
        ids.clear();
        TSqliteQuery query(GDB.get());
        query.SetSelectSQL(sql);
        for (query.Open(); !query.Eof(); query.Next())
            ids.push_back(query.FieldByName(QStringLiteral("ID")).AsInteger());
    }
    state.counters["rows"] = double(ids.size());
}

// The same SQL straight through SQLite's C interface, for the ratio.
static void IdentifierBare(benchmark::State& state, const QString& clause) {
    const QByteArray sql = IdentifierSql(clause).toUtf8();
    std::vector<qint64> ids;
    for (auto _ : state) {
        ids.clear();
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(GDB->Handle(), sql.constData(), int(sql.size()), &statement, nullptr);
        while (sqlite3_step(statement) == SQLITE_ROW)
            ids.push_back(sqlite3_column_int64(statement, 0));
        sqlite3_finalize(statement);
    }
    state.counters["rows"] = double(ids.size());
}

// The text search on a plain connection with SQLite's own LIKE, which folds
// ASCII letters only: the cost of folding every alphabet is the difference to
// the Bare figure, which runs on the library's connection.
static void TextSearchAsciiLike(benchmark::State& state, const QString& clause) {
    const QString path = GDB->DatabaseName();
    GDB->Close(); // it holds the file exclusively
    sqlite3* plain = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &plain, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_exec(plain, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
    const QByteArray sql = IdentifierSql(clause).toUtf8();
    std::vector<qint64> ids;
    for (auto _ : state) {
        ids.clear();
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(plain, sql.constData(), int(sql.size()), &statement, nullptr);
        while (sqlite3_step(statement) == SQLITE_ROW)
            ids.push_back(sqlite3_column_int64(statement, 0));
        sqlite3_finalize(statement);
    }
    state.counters["rows"] = double(ids.size());
    sqlite3_close(plain);
    GDB->Open();
    GDB->SetLockingMode(TLockingMode::lmExclusive);
}

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    CreateLibrary();
    const std::pair<const char*, QString> filters[] = {
        {"NoFilter", QString()}, {"Location", LocationClause()}, {"TextSearch", SearchClause()}};
    for (const auto& [name, clause] : filters) {
        benchmark::RegisterBenchmark((std::string("BM_IdQuery_") + name + "_UniDirQuery").c_str(),
                                     IdentifierQuery, clause)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_IdQuery_") + name + "_Bare").c_str(), IdentifierBare,
                                     clause)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("BM_IdQuery_TextSearch_AsciiLike", TextSearchAsciiLike, SearchClause())
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    GDB.reset();
    GDir.reset();
    return 0;
}
