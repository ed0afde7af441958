/*
 * Reruns the test program as a child that takes a SQLite lock and keeps it while this object
 * lives. The child's stdin stays open until the destructor closes it; that EOF ends the child's
 * wait and releases the lock.
 */
#include "support/LockHolder.h"

#include <QCoreApplication>
#include <cstdio>
#include <sqlite3.h>

TReadLockHolder::TReadLockHolder(const QString& databasePath, TLock lock) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(lock == TLock::Read ? QStringLiteral("CRATEON_TEST_HOLD_READ_LOCK")
                                           : QStringLiteral("CRATEON_TEST_HOLD_WRITE_LOCK"),
                       databasePath);
    FProcess.setProcessEnvironment(environment);
    FProcess.start(QCoreApplication::applicationFilePath(), {});
    // Holding() stays false if nothing, or anything else, arrives within ten seconds.
    FHolding = FProcess.waitForReadyRead(10000) && FProcess.readAllStandardOutput().startsWith("holding");
}

TReadLockHolder::~TReadLockHolder() {
    FProcess.closeWriteChannel();
    if (!FProcess.waitForFinished(5000))
        FProcess.kill();
}

int TReadLockHolder::HoldUntilReleased(const QByteArray& databasePath, TLock lock) {
    sqlite3* db = nullptr;
    const int flags = lock == TLock::Read ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    if (sqlite3_open_v2(databasePath.constData(), &db, flags, nullptr) != SQLITE_OK)
        return 1;
    // Inside a transaction the lock outlives the statement.
    const char* begin =
        lock == TLock::Read ? "BEGIN; SELECT COUNT(*) FROM sqlite_master;" : "BEGIN IMMEDIATE;";
    // BEGIN alone takes no lock, so the read lock needs a read inside it; BEGIN IMMEDIATE takes
    // the write lock at once.
    if (sqlite3_exec(db, begin, nullptr, nullptr, nullptr) != SQLITE_OK)
        return 1;
    std::puts("holding");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    sqlite3_close(db);
    return 0;
}
