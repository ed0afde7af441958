#pragma once

#include "core/FormatText.h"

#include <QDateTime>
#include <QString>
#include <atomic>
#include <chrono>
#include <mutex>

// The diagnostic log: one line per message, each with a millisecond time stamp
// and a level tag, appended to a text file that is opened and closed per line so
// that it survives crashes and can be deleted while the program runs. Lines below
// the least level are dropped; a file that reaches its cap is kept as one previous
// file (".1" appended to its name) and a new one begun.
class TChLog {
public:
    enum class TLevel { Debug, Info, Warning, Error };

    TChLog();

    void SendMsg(TLevel level, const QString& Msg);
    void SendDebug(const QString& Msg) { SendMsg(TLevel::Debug, Msg); }
    void SendInfo(const QString& Msg) { SendMsg(TLevel::Info, Msg); }
    void Send(const QString& Msg) { SendMsg(TLevel::Info, Msg); }
    void SendWarning(const QString& Msg) { SendMsg(TLevel::Warning, Msg); }
    void SendError(const QString& Msg) { SendMsg(TLevel::Error, Msg); }

    void SendDebugFmt(const QString& Fmt, TFormatArgs Args) { SendFmtMsg(TLevel::Debug, Fmt, Args); }
    void SendInfoFmt(const QString& Fmt, TFormatArgs Args) { SendFmtMsg(TLevel::Info, Fmt, Args); }
    void SendFmt(const QString& Fmt, TFormatArgs Args) { SendFmtMsg(TLevel::Info, Fmt, Args); }
    void SendWarningFmt(const QString& Fmt, TFormatArgs Args) { SendFmtMsg(TLevel::Warning, Fmt, Args); }
    void SendErrorFmt(const QString& Fmt, TFormatArgs Args) { SendFmtMsg(TLevel::Error, Fmt, Args); }

    TLevel MinimumLevel() const { return FMinimumLevel; }
    void SetMinimumLevel(TLevel value) { FMinimumLevel = value; }
    qint64 MaximumFileSize() const { return FMaximumFileSize; }
    void SetMaximumFileSize(qint64 bytes) { FMaximumFileSize = bytes; }
    // The level a setting names ("error", "warning", "info", "debug", any case);
    // fallback for anything else.
    static TLevel LevelNamed(const QString& name, TLevel fallback);

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value) { FEnabled = value; }
    bool FileEnabled() const { return FFileEnabled; }
    void SetFileEnabled(bool value) { FFileEnabled = value; }
    QString FileName() const;
    void SetFileName(const QString& value);

    // The text of one line as it goes to the file, without the line end.
    static QString FormatLine(const QDateTime& timeStamp, TLevel level, const QString& Msg);
    static const QString& LevelTag(TLevel level);
    static QString SeparatorLine();

private:
    void SendFmtMsg(TLevel level, const QString& Fmt, TFormatArgs Args);
    QDateTime TimeStamp() const;
    void AppendToFile(const QString& line);
    void KeepAsPreviousFile();

    std::chrono::steady_clock::time_point FBaseCount;
    QDateTime FBaseTimeStamp;
    std::atomic<TLevel> FMinimumLevel = TLevel::Debug;
    std::atomic<qint64> FMaximumFileSize = qint64(5) * 1024 * 1024;
    bool FEnabled = true;
    bool FFileEnabled = true;
    QString FFileName;
    bool FHaveLogged = false; // guarded by FLock
    mutable std::mutex FLock;
};

// The program's one log, alive for the whole run.
extern TChLog Log;

// Sends Qt's own messages (qWarning and the like, a platform plugin that fails to
// load) to the log as well as where Qt writes them.
void RouteQtMessagesToLog();
