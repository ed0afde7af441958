#pragma once

#include "db/SqliteStatement.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <variant>
#include <vector>

class TSqliteConnection;
class TSqliteQuery;

// One field of the query's current row, read in the type the caller needs.
class TSqliteField {
public:
    TSqliteField(const TLibraryStatement& AStatement, int AColumn)
        : FStatement(AStatement), FColumn(AColumn) {}

    QString AsString() const { return FStatement.Column_Str16(FColumn); }
    qint64 AsInteger() const { return FStatement.Column_Int64(FColumn); }
    double AsFloat() const { return FStatement.Column_Double(FColumn); }
    QDateTime AsDateTime() const { return FStatement.Column_DateTime(FColumn); }
    bool AsBoolean() const { return FStatement.Column_Boolean(FColumn); }
    bool IsNull() const;

private:
    const TLibraryStatement& FStatement;
    int FColumn;
};

// Walks the rows of a SELECT once, front to back, holding only the current row.
// Parameters are set before Open, by position (1 = first) or by name without ":".
class TSqliteQuery {
public:
    explicit TSqliteQuery(TSqliteConnection* ADatabase = nullptr) : FDatabase(ADatabase) {}

    TSqliteConnection* Database() const { return FDatabase; }
    void SetDatabase(TSqliteConnection* ADatabase);
    const QString& SelectSQL() const { return FSelectSQL; }
    void SetSelectSQL(const QString& ASQL);

    void SetParam(int AIndex, qint64 AValue) { AddParam(AIndex, AValue); }
    void SetParam(int AIndex, const QString& AValue) { AddParam(AIndex, AValue); }
    void SetParamByName(const QString& AName, qint64 AValue) { AddParam(AName, AValue); }
    void SetParamByName(const QString& AName, const QString& AValue) { AddParam(AName, AValue); }

    // Prepares the statement, binds the parameters and moves to the first row.
    void Open();
    bool Active() const { return FStatement.has_value(); }
    bool Eof() const { return FEof; }
    void Next();
    void Close();

    TSqliteField FieldByName(const QString& AName) const;
    TSqliteField Field(int AColumn) const { return {ActiveStatement(), AColumn}; }
    int FieldCount() const;

private:
    using TParamKey = std::variant<int, QString>;
    using TParamValue = std::variant<qint64, QString>;

    void AddParam(TParamKey AKey, TParamValue AValue);
    void BindParams();
    int FieldIndex(const QString& AName) const;
    const TLibraryStatement& ActiveStatement() const;

    TSqliteConnection* FDatabase;
    QString FSelectSQL;
    std::vector<std::pair<TParamKey, TParamValue>> FParams;
    std::optional<TLibraryStatement> FStatement;
    std::vector<QString> FFieldNames;
    bool FEof = true;
};
