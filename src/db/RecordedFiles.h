#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>

class TSamplesDatabase;
class TDISQLite3StatementEx;

// One recorded sample file as the cursor reads it. The texts are the library's
// UTF-8 bytes, valid until the cursor moves on.
struct TRecordedFileRow {
    qint64 ID = 0;
    QByteArrayView Name;
    QByteArrayView Extension;
    const QString* Path = nullptr; // the folder, with its trailing "/"
};

// Walks every recorded sample file once, folder by folder in the order of the
// folders' names and within a folder by name and extension, a few rows at a
// time: the caller may hand control back to the event loop between rows. Only
// one folder's rows are sorted at a time, so no step waits for the whole
// library to be sorted. The library must stay open while the cursor lives.
class TRecordedFileCursor {
public:
    explicit TRecordedFileCursor(TSamplesDatabase& db);
    ~TRecordedFileCursor();
    TRecordedFileCursor(const TRecordedFileCursor&) = delete;
    TRecordedFileCursor& operator=(const TRecordedFileCursor&) = delete;

    // Every recorded folder, in the order the rows come.
    QStringList FolderNames() const;
    // Reads the next row; false once every row has been read.
    bool Next(TRecordedFileRow& row);

private:
    bool StartNextFolder();

    QList<std::pair<qint64, QString>> FFolders; // identifier and name, in name order
    qsizetype FFolder = -1;
    std::unique_ptr<TDISQLite3StatementEx> FStatement;
};
