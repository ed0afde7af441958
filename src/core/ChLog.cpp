#include "core/ChLog.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <iterator>

TChLog Log;

namespace {

QString DefaultLogFileName() {
    // Until the data folder is known the log sits beside the program, as
    // <program>.log; before QCoreApplication exists there is no program path.
    if (!QCoreApplication::instance())
        return {};
    const QFileInfo program(QCoreApplication::applicationFilePath());
    return program.absolutePath() + QLatin1Char('/') + program.completeBaseName() + QStringLiteral(".log");
}

} // namespace

TChLog::TChLog()
    : FBaseCount(std::chrono::steady_clock::now()), FBaseTimeStamp(QDateTime::currentDateTime()),
      FFileName(DefaultLogFileName()) {}

QString TChLog::FileName() const {
    std::lock_guard guard(FLock);
    return FFileName;
}

void TChLog::SetFileName(const QString& value) {
    std::lock_guard guard(FLock);
    FFileName = value;
}

const QString& TChLog::LevelTag(TLevel level) {
    static const QString tags[] = {QStringLiteral(" [DEBUG] "), QStringLiteral(" [ INFO] "),
                                   QStringLiteral(" [ WARN] "), QStringLiteral(" [ERROR] ")};
    return tags[static_cast<int>(level)];
}

QString TChLog::SeparatorLine() {
    return QString(80, QLatin1Char('-'));
}

QString TChLog::FormatLine(const QDateTime& timeStamp, TLevel level, const QString& Msg) {
    const QDate date = timeStamp.date();
    const QTime time = timeStamp.time();
    const QString stamp = FormatText(
        QStringLiteral("%.2d/%.2d/%.2d %.2d:%.2d:%.2d.%.3d"),
        {date.day(), date.month(), date.year(), time.hour(), time.minute(), time.second(), time.msec()});
    return stamp + LevelTag(level) + Msg;
}

QDateTime TChLog::TimeStamp() const {
    // Base wall-clock time plus elapsed monotonic time: lines of one run never go
    // back in time even when the system clock is adjusted.
    const auto elapsed = std::chrono::steady_clock::now() - FBaseCount;
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
    return FBaseTimeStamp.addMSecs((micros + 500) / 1000);
}

TChLog::TLevel TChLog::LevelNamed(const QString& name, TLevel fallback) {
    const QString names[] = {QStringLiteral("debug"), QStringLiteral("info"), QStringLiteral("warning"),
                             QStringLiteral("error")};
    for (int level = 0; level < int(std::size(names)); ++level)
        if (name.trimmed().compare(names[level], Qt::CaseInsensitive) == 0)
            return TLevel(level);
    return fallback;
}

void TChLog::SendMsg(TLevel level, const QString& Msg) {
    if (!FEnabled || level < FMinimumLevel)
        return;
    AppendToFile(FormatLine(TimeStamp(), level, Msg));
}

void TChLog::SendFmtMsg(TLevel level, const QString& Fmt, TFormatArgs Args) {
    QString text;
    try {
        text = FormatText(Fmt, Args);
    } catch (const EFormatError&) {
        SendMsg(TLevel::Error, QStringLiteral("SendFmtMsg Error: Invalid Format Arguments - ") + Fmt);
        return;
    }
    SendMsg(level, text);
}

void TChLog::AppendToFile(const QString& line) {
    if (!FFileEnabled)
        return;
    QByteArray bytes = line.toUtf8() + '\n';
    std::lock_guard guard(FLock);
    // Decided under the lock, so the run's separator always comes before its first line.
    if (!FHaveLogged) {
        FHaveLogged = true;
        bytes.prepend(SeparatorLine().toUtf8() + '\n');
    }
    if (FFileName.isEmpty())
        return;
    // Opened per line so a deleted log file is simply created again. A log that
    // cannot be written must never take the program down: failures are dropped.
    QFile file(FFileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    // The size comes with the open file, so a line costs no extra look at the disk.
    if (file.size() > 0 && file.size() + bytes.size() > FMaximumFileSize) {
        file.close();
        KeepAsPreviousFile();
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
            return;
    }
    file.write(bytes);
}

// Called under the lock. The previous file is replaced, so the log never takes
// more than twice its cap.
void TChLog::KeepAsPreviousFile() {
    const QString previous = FFileName + QStringLiteral(".1");
    QFile::remove(previous);
    QFile::rename(FFileName, previous);
}

namespace {

QtMessageHandler QtOwnHandler = nullptr;

TChLog::TLevel LevelOfQtMessage(QtMsgType type) {
    switch (type) {
    case QtDebugMsg:
        return TChLog::TLevel::Debug;
    case QtInfoMsg:
        return TChLog::TLevel::Info;
    case QtWarningMsg:
        return TChLog::TLevel::Warning;
    default:
        return TChLog::TLevel::Error;
    }
}

void LogQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const QString category = context.category && std::strcmp(context.category, "default") != 0
                                 ? QString::fromUtf8(context.category)
                                 : QString();
    const QString prefix =
        category.isEmpty() ? QStringLiteral("Qt: ") : QStringLiteral("Qt (%1): ").arg(category);
    Log.SendMsg(LevelOfQtMessage(type), prefix + message);
    if (QtOwnHandler)
        QtOwnHandler(type, context, message);
}

} // namespace

void RouteQtMessagesToLog() {
    static std::once_flag installed;
    std::call_once(installed, [] { QtOwnHandler = qInstallMessageHandler(&LogQtMessage); });
}
