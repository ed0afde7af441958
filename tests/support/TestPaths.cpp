/*
 * Locates fixtures under the shared folder, sets environment variables for one scope, reads and
 * writes whole files (throwing std::runtime_error on failure), and signals child processes.
 */
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <csignal>
#include <stdexcept>

QString SharedDir() {
    const QString chosen = qEnvironmentVariable("CRATEON_SHARED_DIR");
    // The CRATEON_SHARED_DIR macro is the compiled-in default when the variable is empty.
    return QDir::cleanPath(chosen.isEmpty() ? QStringLiteral(CRATEON_SHARED_DIR) : chosen);
}

QString FixturePath(const QString& relativePath) {
    return SharedDir() + QStringLiteral("/fixtures/") + relativePath;
}

QString MissingFixture(const QString& relativePath) {
    const QString path = FixturePath(relativePath);
    if (QFileInfo::exists(path))
        return {};
    return QStringLiteral("%1 not found (it belongs in the shared folder beside the project, or where "
                          "CRATEON_SHARED_DIR points): skipped")
        .arg(path);
}

TScopedEnv::TScopedEnv(const char* name, const QString& value)
    : FName(name), FWasSet(qEnvironmentVariableIsSet(name)), FOldValue(qgetenv(name)) {
    qputenv(name, value.toUtf8());
}

TScopedEnv::~TScopedEnv() {
    if (FWasSet)
        qputenv(FName, FOldValue);
    else
        qunsetenv(FName);
}

QByteArray ReadWholeFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

void WriteWholeFile(const QString& path, const QByteArray& contents) {
    QFile file(path);
    // A short write counts as a failure too, not only a failed open.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(contents) != contents.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

void SignalProcess(const QProcess& process, int signal) {
    const qint64 pid = process.processId();
    // Signalling only while Running and with a positive pid keeps away from process 0 and from
    // finished programs.
    if (process.state() == QProcess::Running && pid > 0)
        ::kill(pid_t(pid), signal);
}
