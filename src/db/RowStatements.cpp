#include "db/RowStatements.h"

#include "core/FormatText.h"

namespace RowStatements {

void ExecuteForId(TSqliteConnection& AConnection, std::initializer_list<const char*> AFormats, qint64 AId) {
    for (const char* format : AFormats)
        AConnection.Execute16(FormatText(QString::fromLatin1(format), {AId}));
}

bool ValueExists(TSqliteConnection& AConnection, const char* ACountSql, const QString& AValue) {
    TLibraryStatement statement = AConnection.PrepareEx(QString::fromLatin1(ACountSql));
    statement.BindByName(QStringLiteral("Value"), AValue);
    return statement.Step() == SQLITE_ROW && statement.Column_Int64(0) >= 1;
}

} // namespace RowStatements
