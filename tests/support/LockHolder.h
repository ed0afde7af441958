#pragma once

#include <QProcess>
#include <QString>

// Another process that reads a SQLite file and keeps its read lock, as another
// program holding the library open would, or that keeps a write lock, as
// another program in the middle of a change would. The test program itself
// plays that part (see TestMain): it starts again with
// CRATEON_TEST_HOLD_READ_LOCK (or _WRITE_LOCK) set.
class TReadLockHolder {
public:
    enum class TLock { Read, Write };
    explicit TReadLockHolder(const QString& databasePath, TLock lock = TLock::Read);
    ~TReadLockHolder();
    TReadLockHolder(const TReadLockHolder&) = delete;
    TReadLockHolder& operator=(const TReadLockHolder&) = delete;

    bool Holding() const { return FHolding; }

    // In the started copy: takes the lock, says so on stdout and keeps it until stdin closes.
    static int HoldUntilReleased(const QByteArray& databasePath, TLock lock);

private:
    QProcess FProcess;
    bool FHolding = false;
};
