/*
 * Builds the folder list in name order and a map from folder ID to position in the constructor.
 * Load then steps one statement over Sample in slices, filing each row under its folder, and
 * releases the statement once it runs out. Only after that does Next walk the folders, sorting
 * each folder's rows when it first reaches it. Whether FStatement is set marks the loading phase:
 * Next gives nothing while it is set, and Load does nothing once it is gone.
 */
#include "db/RecordedFiles.h"

#include "db/NaturalOrder.h"
#include "db/SampleDB.h"
#include "db/SqliteStatement.h"

#include <algorithm>
#include <sqlite3.h>

TRecordedFileCursor::TRecordedFileCursor(TSamplesDatabase& db)
    : FStatement(std::make_unique<TLibraryStatement>(
          db.PrepareEx(QStringLiteral("SELECT ID, PathID, Name, Extension FROM Sample")))) {
    TLibraryStatement folders = db.PrepareEx(QStringLiteral("SELECT ID, Name FROM Path ORDER BY Name"));
    while (folders.Step() == SQLITE_ROW) {
        // Load uses this map to find, from a sample's PathID, the position of its folder in
        // FFolders.
        FFolderIndex.insert(folders.Column_Int64(0), qsizetype(FFolders.size()));
        FFolders.push_back({folders.Column_Int64(0), folders.Column_Str16(1), {}});
    }
}

TRecordedFileCursor::~TRecordedFileCursor() = default;

QStringList TRecordedFileCursor::FolderNames() const {
    QStringList names;
    names.reserve(qsizetype(FFolders.size()));
    for (const TFolder& folder : FFolders)
        names.append(folder.Name);
    return names;
}

bool TRecordedFileCursor::Load(int rows) {
    for (int i = 0; FStatement && i < rows; ++i) {
        if (FStatement->Step() != SQLITE_ROW) {
            FinishLoading();
            break;
        }
        const auto folder = FFolderIndex.constFind(FStatement->Column_Int64(1));
        if (folder == FFolderIndex.constEnd())
            continue; // a sample without its folder row has no file to look for
        const QByteArrayView name = FStatement->Column_StrView(2);
        const QByteArrayView extension = FStatement->Column_StrView(3);
        // Name and extension are kept as one string plus the name's length, so each row needs one
        // allocation: "Kick" and "wav" become "Kick.wav" with NameLength 4.
        std::string fileName;
        fileName.reserve(size_t(name.size() + 1 + extension.size()));
        fileName.append(name.data(), size_t(name.size()))
            .append(1, '.')
            .append(extension.data(), size_t(extension.size()));
        FFolders[size_t(*folder)].Rows.push_back(
            {FStatement->Column_Int64(0), std::move(fileName), quint32(name.size())});
        ++FLoaded;
    }
    // Once loading has ended, any later call returns true at once.
    return !FStatement;
}

void TRecordedFileCursor::FinishLoading() {
    FStatement.reset(); // the read ends here, not when the window that asked goes
}

// Each folder is sorted when the walk reaches it, so that no single step sorts them all.
void TRecordedFileCursor::SortRows(TFolder& folder) {
    std::sort(folder.Rows.begin(), folder.Rows.end(), [](const TStoredRow& a, const TStoredRow& b) {
        const std::string_view aName(a.FileName.data(), a.NameLength);
        const std::string_view bName(b.FileName.data(), b.NameLength);
        // Rows with the same name then fall to the extension, compared from just after the dot at
        // NameLength.
        if (const int byName = CompareNoCase(aName, bName))
            return byName < 0;
        return CompareNoCase(std::string_view(a.FileName).substr(a.NameLength + 1),
                             std::string_view(b.FileName).substr(b.NameLength + 1)) < 0;
    });
}

bool TRecordedFileCursor::Next(TRecordedFileRow& row) {
    while (!FStatement && FFolder < FFolders.size()) {
        TFolder& folder = FFolders[FFolder];
        // FRow is 0 only when a folder is first reached, so each folder is sorted exactly once.
        if (FRow == 0)
            SortRows(folder);
        if (FRow < folder.Rows.size()) {
            const TStoredRow& stored = folder.Rows[FRow++];
            row.ID = stored.ID;
            row.Name = QByteArrayView(stored.FileName.data(), stored.NameLength);
            row.Extension = QByteArrayView(stored.FileName.data() + stored.NameLength + 1,
                                           qsizetype(stored.FileName.size() - stored.NameLength - 1));
            row.Path = &folder.Name;
            return true;
        }
        // An empty or finished folder moves the walk on to the next one.
        ++FFolder;
        FRow = 0;
    }
    return false;
}
