/*
 * Runs one SELECT and hands out its rows one at a time. The query keeps the SQL and its
 * parameters. Open prepares the statement, binds the parameters and steps to the first row, and
 * Next steps on. Fields read the current row straight from the held statement, so they are valid
 * only until the next step or Close. Changing the connection or the SQL closes the query, and a
 * new SQL also drops the parameters.
 */
#include "db/SqliteQuery.h"

#include "db/SqliteConnection.h"

#include <sqlite3.h>

// This tests the value in the current row, not the column's declared type.
bool TSqliteField::IsNull() const {
    return FStatement.Column_Type(FColumn) == SQLITE_NULL;
}

void TSqliteQuery::SetDatabase(TSqliteConnection* ADatabase) {
    Close();
    FDatabase = ADatabase;
}

void TSqliteQuery::SetSelectSQL(const QString& ASQL) {
    Close();
    FSelectSQL = ASQL;
    FParams.clear(); // they belonged to the previous statement
}

// Setting a key again replaces its value, so each key is bound once. Position 1 and a name are
// different keys even when they address the same parameter, and both get bound.
void TSqliteQuery::AddParam(TParamKey AKey, TParamValue AValue) {
    for (auto& param : FParams)
        if (param.first == AKey) {
            param.second = std::move(AValue);
            return;
        }
    FParams.emplace_back(std::move(AKey), std::move(AValue));
}

void TSqliteQuery::BindParams() {
    for (const auto& [key, value] : FParams) {
        // A named key is resolved against the prepared statement each time the query opens.
        const int index = std::holds_alternative<int>(key) ? std::get<int>(key)
                                                           : FStatement->ParamIndex(std::get<QString>(key));
        if (std::holds_alternative<qint64>(value))
            FStatement->Bind_Int64(index, std::get<qint64>(value));
        else
            FStatement->Bind_Str16(index, std::get<QString>(value));
    }
}

void TSqliteQuery::Open() {
    Close();
    if (!FDatabase)
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed database"));
    FStatement.emplace(FDatabase->PrepareEx(FSelectSQL));
    // A failure after the prepare closes the query again. This destroys the statement and clears
    // the names, so the query is never left Active and half set up.
    try {
        BindParams();
        const int columns = FStatement->Column_Count();
        FFieldNames.reserve(columns);
        for (int column = 0; column < columns; ++column)
            FFieldNames.push_back(FStatement->Column_Name(column));
        // Open already steps once, so Eof is true at once for an empty result.
        FEof = FStatement->Step() != SQLITE_ROW;
    } catch (...) {
        Close();
        throw;
    }
}

// A closed query has FEof set, so Next on it returns without an error.
void TSqliteQuery::Next() {
    if (FEof)
        return;
    ActiveStatement();
    FEof = FStatement->Step() != SQLITE_ROW;
}

void TSqliteQuery::Close() {
    FStatement.reset();
    FFieldNames.clear();
    FEof = true;
}

const TLibraryStatement& TSqliteQuery::ActiveStatement() const {
    if (!FStatement)
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    return *FStatement;
}

int TSqliteQuery::FieldIndex(const QString& AName) const {
    // A linear search without allocation: result sets have a handful of columns,
    // and callers ask for a field on every row.
    for (size_t column = 0; column < FFieldNames.size(); ++column)
        if (FFieldNames[column].compare(AName, Qt::CaseInsensitive) == 0)
            return int(column);
    throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(AName));
}

// The query must be open and on a row. Field(int) checks only that it is open.
TSqliteField TSqliteQuery::FieldByName(const QString& AName) const {
    const TLibraryStatement& statement = ActiveStatement();
    if (FEof)
        throw EDatabaseError(QStringLiteral("No current row"));
    return TSqliteField(statement, FieldIndex(AName));
}

int TSqliteQuery::FieldCount() const {
    return int(FFieldNames.size());
}
