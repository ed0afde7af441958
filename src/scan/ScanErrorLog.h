#pragma once

#include <QString>
#include <QStringList>

// The scan error log: one problem a line, "<full path>, <reason>". Plain ASCII
// while every line is; once a line holds anything else the file turns into UTF-8
// with a byte-order mark. A file name may hold any character but "/" and NUL, so
// control characters and the backslash are escaped C-style ("\n", "\\"): a line
// stays one line, and reading the log gives the names back exactly.
class TScanErrorLog {
public:
    explicit TScanErrorLog(const QString& fileName) : FFileName(fileName) {}

    const QString& FileName() const { return FFileName; }
    // Deletes the log of an earlier scan; raises EInOutError when it cannot.
    void Reset();
    void Append(const QString& directory, const QString& name, const QString& extension,
                const QString& reason);
    // A folder that was not walked; folder ends with "/".
    void AppendFolder(const QString& folder, const QString& reason);

    struct TEntry {
        QString File;
        QString Reason;
    };
    // Reads a log back. A path that itself holds ", " stays whole when the file it names exists.
    static QList<TEntry> Read(const QString& fileName);
    // The engine's "Error creating stream from file '…' [text]" becomes "Text" (and so
    // does the coded form earlier versions wrote): the reader wants the reason.
    static QString ShortenReason(const QString& reason);
    // Text for showing on one line: control characters escaped as in the log, the
    // backslash left as it is.
    static QString DisplayText(const QString& text);

private:
    void AppendLine(const QString& line);
    void ConvertToUtf8WithBom();

    QString FFileName;
    bool FIsUtf8 = false;
};
