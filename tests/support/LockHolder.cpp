#include "support/LockHolder.h"

#include <QCoreApplication>
#include <cstdio>
#include <sqlite3.h>

TReadLockHolder::TReadLockHolder(const QString& databasePath) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CRATEON_TEST_HOLD_READ_LOCK"), databasePath);
    FProcess.setProcessEnvironment(environment);
    FProcess.start(QCoreApplication::applicationFilePath(), {});
    FHolding = FProcess.waitForReadyRead(10000) && FProcess.readAllStandardOutput().startsWith("holding");
}

TReadLockHolder::~TReadLockHolder() {
    FProcess.closeWriteChannel();
    if (!FProcess.waitForFinished(5000))
        FProcess.kill();
}

int TReadLockHolder::HoldUntilReleased(const QByteArray& databasePath) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(databasePath.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return 1;
    // Inside a transaction the shared lock outlives the statement.
    if (sqlite3_exec(db, "BEGIN; SELECT COUNT(*) FROM sqlite_master;", nullptr, nullptr, nullptr) !=
        SQLITE_OK)
        return 1;
    std::puts("holding");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    sqlite3_close(db);
    return 0;
}
