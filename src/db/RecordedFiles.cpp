#include "db/RecordedFiles.h"

#include "db/DISQLite3Statement.h"
#include "db/SampleDB.h"

#include <sqlite3.h>

TRecordedFileCursor::TRecordedFileCursor(TSamplesDatabase& db)
    : FStatement(std::make_unique<TDISQLite3StatementEx>(db.PrepareEx(QStringLiteral(
          "SELECT ID, Name, Extension FROM Sample WHERE PathID = :PathID ORDER BY Name, Extension")))) {
    TDISQLite3StatementEx folders = db.PrepareEx(QStringLiteral("SELECT ID, Name FROM Path ORDER BY Name"));
    while (folders.Step() == SQLITE_ROW)
        FFolders.append({folders.Column_Int64(0), folders.Column_Str16(1)});
    StartNextFolder();
}

TRecordedFileCursor::~TRecordedFileCursor() = default;

QStringList TRecordedFileCursor::FolderNames() const {
    QStringList names;
    names.reserve(FFolders.size());
    for (const auto& folder : FFolders)
        names.append(folder.second);
    return names;
}

bool TRecordedFileCursor::StartNextFolder() {
    if (++FFolder >= FFolders.size()) {
        FStatement.reset(); // the read ends here, not when the window that asked goes
        return false;
    }
    FStatement->Reset();
    FStatement->BindByName(QStringLiteral("PathID"), FFolders[FFolder].first);
    return true;
}

bool TRecordedFileCursor::Next(TRecordedFileRow& row) {
    while (FStatement) {
        if (FStatement->Step() == SQLITE_ROW) {
            row.ID = FStatement->Column_Int64(0);
            row.Name = FStatement->Column_StrView(1);
            row.Extension = FStatement->Column_StrView(2);
            row.Path = &FFolders[FFolder].second;
            return true;
        }
        StartNextFolder();
    }
    return false;
}
