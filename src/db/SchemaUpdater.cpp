/*
 * Reads the stored schema version and, when it is below LatestSchemaVersion, runs one upgrade step
 * per version inside a single transaction, storing the new version after each; a version 1 file
 * runs the 1-to-2 then the 2-to-3 step, storing 2 then 3.
 */
#include "db/SchemaUpdater.h"

#include "core/CRExceptions.h"
#include "core/ChLog.h"
#include "db/SampleDB.h"
#include "db/SchemaUpdater1to2.h"
#include "db/SchemaUpdater2to3.h"
#include "db/Transaction.h"

#include <memory>

namespace {

// Any version without a step throws, which aborts the whole upgrade.
std::unique_ptr<TSchemaUpdateStep> StepFromVersion(int AVersion) {
    switch (AVersion) {
    case 1:
        return std::make_unique<TSchemaUpdater1to2>();
    case 2:
        return std::make_unique<TSchemaUpdater2to3>();
    default:
        ExceptionHelper::ThrowDatabaseNoSchemaUpdateStepError(AVersion);
    }
}

} // namespace

void TSchemaUpdater::Execute(TSamplesDatabase& ADB) {
    FSchemaVersion = ADB.SchemaVersion();
    // A file at or beyond the latest version is left untouched, with no transaction opened.
    if (FSchemaVersion >= LatestSchemaVersion)
        return;
    Log.SendInfoFmt(QStringLiteral("Database schema needs to be upgraded from version %d to %d"),
                    {FSchemaVersion, LatestSchemaVersion});
    try {
        TTransaction transaction(ADB);
        RunSteps(ADB);
        transaction.Commit();
    } catch (...) {
        Log.SendError(QStringLiteral("Schema update failed and rolled back!"));
        throw;
    }
}

void TSchemaUpdater::RunSteps(TSamplesDatabase& ADB) {
    while (FSchemaVersion < LatestSchemaVersion) {
        Log.SendInfoFmt(QStringLiteral("Updating database schema from version %d to %d"),
                        {FSchemaVersion, FSchemaVersion + 1});
        StepFromVersion(FSchemaVersion)->Execute(ADB);
        ++FSchemaVersion;
        ADB.SetSchemaVersion(FSchemaVersion);
        Log.SendInfoFmt(QStringLiteral("Schema updated successfully to version %d"), {FSchemaVersion});
    }
}
