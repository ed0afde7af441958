#include "db/SampleDB.h"

#include "core/FormatText.h"
#include "db/SampleListIndex.h"
#include "db/SchemaCreator.h"
#include "db/UnicodeLike.h"

#include <QFileInfo>
#include <sqlite3.h>

namespace {

// The user's edits wait this long for a background writer's batch (a few
// milliseconds on ordinary storage, much longer on a slow disk or a share)
// before their retries, rather than fail as busy at once.
constexpr int EditBusyTimeoutMs = 250;

} // namespace

TSamplesDatabase::TSamplesDatabase() = default;

TSamplesDatabase::~TSamplesDatabase() {
    try {
        Close();
    } catch (...) { // a destructor must not throw; the handle is released by the base anyway
    }
}

void TSamplesDatabase::AfterConnect() {
    TLibraryConnection::AfterConnect();
    // The sample list reads every row of a large library through SampleView.
    UseLargePageCache();
    SetBusyTimeout(EditBusyTimeoutMs);
    InstallUnicodeLike(Handle());
    SetAutoCheckpoint(false);
    FSamples.OpenCache();
    FSampleListIndex = std::make_unique<TSampleListIndex>(Handle());
}

void TSamplesDatabase::AfterCreateDatabase() {
    TLibraryConnection::AfterCreateDatabase();
    TSchemaCreator().Execute(*this);
}

void TSamplesDatabase::BeforeDisconnect() {
    FSamples.CloseCache();
    FSampleListIndex.reset();
    TLibraryConnection::BeforeDisconnect();
}

int TSamplesDatabase::SchemaVersion() {
    TLibraryStatement statement = PrepareEx(QStringLiteral("SELECT Version FROM Schema"));
    return statement.Step() == SQLITE_ROW ? statement.Column_Int(0) : 0;
}

void TSamplesDatabase::SetSchemaVersion(int AValue) {
    TLibraryStatement statement =
        PrepareEx(QStringLiteral("INSERT OR REPLACE INTO Schema (ROWID, Version)\nVALUES (1, :Version)"));
    statement.BindByName(QStringLiteral("Version"), AValue);
    statement.StepAndReset();
}

QString TSamplesDatabase::WriteProblem() {
    sqlite3_busy_timeout(Handle(), 200);
    const int resultCode = sqlite3_exec(Handle(), "BEGIN EXCLUSIVE; UPDATE Schema SET Version = Version + 1;",
                                        nullptr, nullptr, nullptr);
    QString problem;
    if (resultCode != SQLITE_OK && sqlite3_extended_errcode(Handle()) == SQLITE_READONLY_DIRECTORY)
        problem = FormatText(QStringLiteral("its folder %s cannot be written, and the library's journal is "
                                            "kept there"),
                             {QFileInfo(DatabaseName()).absolutePath()});
    else if (resultCode != SQLITE_OK)
        problem = QString::fromUtf8(sqlite3_errmsg(Handle()));
    if (!sqlite3_get_autocommit(Handle()))
        sqlite3_exec(Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    SetBusyTimeout(EditBusyTimeoutMs);
    return problem;
}

void TSamplesDatabase::NoteWrittenElsewhere(const std::vector<qint64>& sampleIDs) {
    for (const qint64 id : sampleIDs)
        FSamples.ClearCacheFor(SampleId(id));
    if (FSampleListIndex)
        FSampleListIndex->NoteWrittenElsewhere(sampleIDs);
}

void TSamplesDatabase::TouchSamplePreviewDate(SampleId AId) {
    if (!ReadOnly())
        FSamples.TouchPreviewDate(AId);
}
