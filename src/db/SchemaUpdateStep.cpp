#include "db/SchemaUpdateStep.h"

#include "db/DISQLite3Database.h"

void RollbackQuietly(TDISQLite3DatabaseEx& ADB) noexcept {
    try {
        ADB.Rollback();
    } catch (...) { // SQLite has already rolled back what it could; the first error is the one to report
    }
}
