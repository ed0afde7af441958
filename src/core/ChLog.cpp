#include "core/ChLog.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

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

void TChLog::SendMsg(TLevel level, const QString& Msg) {
    if (!FEnabled)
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
    QByteArray bytes = line.toUtf8() + "\r\n";
    std::lock_guard guard(FLock);
    // Decided under the lock, so the run's separator always comes before its first line.
    if (!FHaveLogged) {
        FHaveLogged = true;
        bytes.prepend(SeparatorLine().toUtf8() + "\r\n");
    }
    if (FFileName.isEmpty())
        return;
    // Opened per line so a deleted log file is simply created again. A log that
    // cannot be written must never take the program down: failures are dropped.
    QFile file(FFileName);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(bytes);
}
