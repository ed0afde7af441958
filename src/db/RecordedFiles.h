#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TSamplesDatabase;
class TLibraryStatement;

// One recorded sample file as the cursor gives it. The texts are the library's
// UTF-8 bytes, valid while the cursor lives.
struct TRecordedFileRow {
    qint64 ID = 0;
    QByteArrayView Name;
    QByteArrayView Extension;
    const QString* Path = nullptr; // the folder, with its trailing "/"
};

// Walks every recorded sample file once, folder by folder in the order of the
// folders' names and within a folder by name and extension (letter case aside,
// as the library orders them). The rows are first loaded in one pass in the
// order they are stored, a few at a time so that the caller may hand control
// back to the event loop in between: one pass over the table costs a fraction of
// a query per folder, whose rows lie scattered over the file.
class TRecordedFileCursor {
public:
    explicit TRecordedFileCursor(TSamplesDatabase& db);
    ~TRecordedFileCursor();
    TRecordedFileCursor(const TRecordedFileCursor&) = delete;
    TRecordedFileCursor& operator=(const TRecordedFileCursor&) = delete;

    // Every recorded folder, in the order the rows come.
    QStringList FolderNames() const;
    // Loads up to rows more rows; true once every row is loaded.
    bool Load(int rows);
    int Loaded() const { return FLoaded; }
    // Gives the next row once everything is loaded; false at the end.
    bool Next(TRecordedFileRow& row);

private:
    struct TStoredRow {
        qint64 ID;
        std::string FileName; // "name.extension"
        quint32 NameLength;
    };
    struct TFolder {
        qint64 ID;
        QString Name;
        std::vector<TStoredRow> Rows;
    };
    void FinishLoading();
    static void SortRows(TFolder& folder);

    std::vector<TFolder> FFolders; // in name order
    QHash<qint64, qsizetype> FFolderIndex;
    std::unique_ptr<TLibraryStatement> FStatement; // while loading
    int FLoaded = 0;
    size_t FFolder = 0;
    size_t FRow = 0;
};
