#include "db/RecordedFiles.h"

#include "db/DISQLite3Statement.h"
#include "db/SampleDB.h"

#include <sqlite3.h>

TRecordedFileCursor::TRecordedFileCursor(TSamplesDatabase& db)
    : FStatement(std::make_unique<TDISQLite3StatementEx>(
          db.PrepareEx(QStringLiteral("SELECT\r\n  ID,\r\n  Name,\r\n  Extension,\r\n  Path\r\nFROM \r\n"
                                      "  SampleView\r\nORDER BY\r\n  Path, Name, Extension")))) {}

TRecordedFileCursor::~TRecordedFileCursor() = default;

bool TRecordedFileCursor::Next(TRecordedFile& file) {
    if (FEnd)
        return false;
    if (FStatement->Step() != SQLITE_ROW) {
        FEnd = true;
        FStatement.reset(); // the read ends here, not when the window that asked goes
        return false;
    }
    file.ID = FStatement->Column_Int64(0);
    file.Name = FStatement->Column_Str16(1);
    file.Extension = FStatement->Column_Str16(2);
    file.Path = FStatement->Column_Str16(3);
    return true;
}
