#pragma once

#include "db/RowIds.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;
class TSqliteConnection;

// One prepared SQL statement on a connection. It is movable, not copyable, and
// finalizes its handle when destroyed; the connection also finalizes it when it
// closes first, after which every use raises the closed-database error.
class TSqliteStatement {
public:
    TSqliteStatement(TSqliteConnection& ADatabase, sqlite3_stmt* AHandle);
    TSqliteStatement(TSqliteStatement&& other) noexcept;
    TSqliteStatement& operator=(TSqliteStatement&& other) noexcept;
    TSqliteStatement(const TSqliteStatement&) = delete;
    TSqliteStatement& operator=(const TSqliteStatement&) = delete;
    virtual ~TSqliteStatement();

    // Binders by parameter number, 1 for the first parameter.
    void Bind_Int(int AParamIdx, int AValue);
    void Bind_Int64(int AParamIdx, qint64 AValue);
    void Bind_Double(int AParamIdx, double AValue);
    void Bind_Str(int AParamIdx, const QByteArray& AUtf8Value);
    void Bind_Str16(int AParamIdx, const QString& AValue);
    void Bind_Blob(int AParamIdx, const QByteArray& AValue);
    void Bind_Null(int AParamIdx);
    // The number of the parameter written ":" + AParamName; raises when there is none.
    int ParamIndex(const QString& AParamName) const;

    // 100 (a row is ready), 101 (done) or 0; retries briefly while the file is busy.
    int Step();
    // Step, then Reset whatever the outcome; for statements run once per binding.
    int StepAndReset();
    // Makes the statement ready to run again; the bindings stay. Returns SQLite's
    // code, which only repeats an error that Step has already raised.
    int Reset() noexcept;

    int Column_Count() const;
    int Column_Type(int AColumn) const;
    QString Column_Name(int AColumn) const;
    int Column_Int(int AColumn) const;
    qint64 Column_Int64(int AColumn) const;
    double Column_Double(int AColumn) const;
    QByteArray Column_Str(int AColumn) const;
    // The same bytes without a copy: valid until the next step, reset or finalize.
    QByteArrayView Column_StrView(int AColumn) const;
    QString Column_Str16(int AColumn) const;
    QByteArray Column_Blob(int AColumn) const;

    bool Finalized() const { return !FHandle; }
    sqlite3_stmt* Handle() const { return FHandle.get(); }

private:
    friend class TSqliteConnection;
    struct TFinalizer {
        void operator()(sqlite3_stmt* handle) const noexcept;
    };

    // Called by the connection when it closes before the statement is freed.
    void Finalize() noexcept;
    sqlite3_stmt* CheckedHandle() const;
    sqlite3* DatabaseHandle() const;
    int StepAttempts();

    std::unique_ptr<sqlite3_stmt, TFinalizer> FHandle;
    TSqliteConnection* FDatabase = nullptr;
};

// The statement with the program's encodings: dates as Julian day numbers,
// Booleans as 1 and 0, and parameters also addressed by name.
class TLibraryStatement : public TSqliteStatement {
public:
    using TSqliteStatement::TSqliteStatement;

    void BindByIndex(int AParamIdx, double AValue) { Bind_Double(AParamIdx, AValue); }
    void BindByIndex(int AParamIdx, int AValue) { Bind_Int(AParamIdx, AValue); }
    void BindByIndex(int AParamIdx, qint64 AValue) { Bind_Int64(AParamIdx, AValue); }
    void BindByIndex(int AParamIdx, const QString& AValue) { Bind_Str16(AParamIdx, AValue); }
    // A literal is text, never the Boolean its pointer would convert to.
    void BindByIndex(int AParamIdx, const char* AValue) { Bind_Str16(AParamIdx, QString::fromUtf8(AValue)); }
    void BindByIndex(int AParamIdx, const QDateTime& AValue);
    void BindByIndex(int AParamIdx, bool AValue) { Bind_Int(AParamIdx, AValue ? 1 : 0); }
    // The whole buffer becomes a BLOB (the program's memory streams).
    void BindByIndex(int AParamIdx, const QByteArray& AValue) { Bind_Blob(AParamIdx, AValue); }
    // According to the value's current type; an invalid variant binds NULL.
    void BindByIndex(int AParamIdx, const QVariant& AValue);
    template <typename TTable> void BindByIndex(int AParamIdx, TRowId<TTable> AValue) {
        Bind_Int64(AParamIdx, AValue.Value());
    }
    template <typename TId> TId Column_Id(int AColIdx) { return TId(Column_Int64(AColIdx)); }

    template <typename T> void BindByName(const QString& AParamName, const T& AValue) {
        BindByIndex(ParamIndex(AParamName), AValue);
    }
    void BindByName(const QString& AParamName, const char* AValue) {
        BindByIndex(ParamIndex(AParamName), AValue);
    }

    QDateTime Column_DateTime(int AColumn) const;
    bool Column_Boolean(int AColumn) const { return Column_Int64(AColumn) == 1; }
};
