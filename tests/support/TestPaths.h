#pragma once

#include <QByteArray>
#include <QString>

// The shared folder beside the project (fixtures live there, never copied in); the
// environment variable CRATEON_SHARED_DIR, when set, names another one.
QString SharedDir();
QString FixturePath(const QString& relativePath);
// Empty when the fixture (a file or folder) is there; otherwise the reason for a test
// that needs it to skip, naming where it was looked for.
QString MissingFixture(const QString& relativePath);

// Sets an environment variable for one scope and restores it afterwards.
class TScopedEnv {
public:
    TScopedEnv(const char* name, const QString& value);
    ~TScopedEnv();
    TScopedEnv(const TScopedEnv&) = delete;
    TScopedEnv& operator=(const TScopedEnv&) = delete;

private:
    const char* FName;
    bool FWasSet;
    QByteArray FOldValue;
};

QByteArray ReadWholeFile(const QString& path);

class QProcess;
// Sends a signal to a started program that is still running. Never signals
// process 0 (which would hit the whole process group, the test runner included).
void SignalProcess(const QProcess& process, int signal);
void WriteWholeFile(const QString& path, const QByteArray& contents);
