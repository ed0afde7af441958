/*
 * Builds a new library's version 1 schema: tables and indexes, the SampleView, four built-in file
 * types with their extensions and six example smart groups, then records version 1. Execute runs
 * all of it in one TTransaction; on any exception it logs and rethrows, leaving the transaction
 * uncommitted. SampleViewSql also gives the view text for later schema versions.
 */
#include "db/SchemaCreator.h"

#include "core/ChLog.h"
#include "core/FormatText.h"
#include "db/SampleDB.h"
#include "db/Transaction.h"
#include "smartgroups/SmartGroup.h"

#include <tuple>

// The version 1 list has 18 columns; from version 3 on four more are appended, 22 in all, and
// Sample must hold those columns by then. SampleViewSql(2) gives the same text as
// SampleViewSql(1).
QString SampleViewSql(int ASchemaVersion) {
    QString sql = QStringLiteral("CREATE VIEW SampleView AS SELECT\n  S.ID,\n  S.Name,\n  S.Extension,\n"
                                 "  F.Name AS FileType,\n  P.Name AS Path,\n  SampleRate,\n  Channels,\n"
                                 "  BitsPerSample,\n  Duration,\n  ModifiedDateTime,\n"
                                 "  LastPreviewDateTime,\n  FileSize,\n  Rating,\n  F.CanPlay,\n"
                                 "  PreviewCount,\n  AddedDateTime,\n  Comment,\n  IsHidden");
    if (ASchemaVersion >= 3)
        sql += QStringLiteral(",\n  Tempo,\n  TimeSigNumerator,\n  TimeSigDenominator,\n  RootNote");
    // The joins are written as WHERE conditions, so a sample whose FileTypeID or PathID has no
    // matching row does not appear in the view.
    return sql + QStringLiteral("\nFROM Sample S, FileType F, Path P \n"
                                "WHERE S.FileTypeID = F.ID AND S.PathID = P.ID");
}

void TSchemaCreator::Execute(TSamplesDatabase& ADB) {
    // Set first: the helper methods all reach the database through FDB.
    FDB = &ADB;
    try {
        TTransaction transaction(*FDB);
        CreateTables();
        InsertFileTypes();
        InsertSmartGroups();
        // Written inside the transaction, so the file ends up either with the whole schema and
        // version 1 or with neither.
        FDB->SetSchemaVersion(1);
        transaction.Commit();
    } catch (...) {
        Log.SendError(QStringLiteral("Initial schema creation failed and rolled back!"));
        throw;
    }
}

// Name, Extension and Comment compare without case. Every other column has a default, so an insert
// needs only Name, Extension, PathID and FileTypeID.
void TSchemaCreator::CreateSampleTable() {
    FDB->Execute("CREATE TABLE Sample (\n"
                 "  ID INTEGER PRIMARY KEY,\n"
                 "  Name TEXT NOT NULL COLLATE NOCASE,\n"
                 "  Extension TEXT NOT NULL COLLATE NOCASE,\n"
                 "  PathID INTEGER NOT NULL,\n"
                 "  FileTypeID INTEGER NOT NULL,\n"
                 "  SampleRate INTEGER NOT NULL DEFAULT 0,\n"
                 "  Channels INTEGER NOT NULL DEFAULT 0,\n"
                 "  BitsPerSample INTEGER NOT NULL DEFAULT 0,\n"
                 "  Duration INTEGER NOT NULL DEFAULT 0,\n"
                 "  ModifiedDateTime REAL NOT NULL DEFAULT 0,\n"
                 "  AddedDateTime REAL NOT NULL DEFAULT 0,\n"
                 "  LastPreviewDateTime REAL NOT NULL DEFAULT 0,\n"
                 "  PreviewCount INTEGER NOT NULL DEFAULT 0,\n"
                 "  FileSize INTEGER NOT NULL DEFAULT 0,\n"
                 "  Rating INTEGER NOT NULL DEFAULT 0,\n"
                 "  Comment TEXT NOT NULL DEFAULT \"\" COLLATE NOCASE,\n"
                 "  IsHidden BOOLEAN NOT NULL DEFAULT FALSE,\n"
                 "  SeenInLastScan BOOLEAN NOT NULL DEFAULT FALSE);");
    // One single-column index per name, ten in all.
    for (const char* column : {"Name", "PathID", "Channels", "BitsPerSample", "SampleRate", "FileTypeID",
                               "Rating", "LastPreviewDateTime", "PreviewCount", "AddedDateTime"})
        FDB->CreateIndex(QStringLiteral("Sample"), {QString::fromLatin1(column)});
}

void TSchemaCreator::CreateTables() {
    FDB->Execute("CREATE TABLE Schema (\n  Version INTEGER NOT NULL DEFAULT 1);");
    CreateSampleTable();
    // Path.Name compares without case and is indexed; the scanner's exact folder look-up finds its
    // candidates through this index and then compares them bytewise.
    FDB->Execute("CREATE TABLE Path (\n  ID INTEGER PRIMARY KEY,\n  Name TEXT NOT NULL COLLATE NOCASE,\n"
                 "  SeenInLastScan BOOLEAN NOT NULL DEFAULT FALSE);");
    FDB->CreateIndex(QStringLiteral("Path"), {QStringLiteral("Name")});
    FDB->Execute("CREATE TABLE FileType (\n  ID INTEGER PRIMARY KEY,\n  Name TEXT NOT NULL COLLATE NOCASE,\n"
                 "  CanPlay BOOLEAN NOT NULL);");
    FDB->Execute("CREATE TABLE FileTypeExtension (\n  FileTypeID INTEGER NOT NULL,\n"
                 "  Extension TEXT NOT NULL COLLATE NOCASE,\n  PRIMARY KEY(FileTypeID, Extension));");
    // The view is created in its version 1 form, matching the version stored at the end of
    // Execute.
    FDB->Execute16(SampleViewSql(1));
    FDB->Execute(
        "CREATE TABLE SmartGroup (\n  ID INTEGER PRIMARY KEY,\n  Name TEXT NOT NULL COLLATE NOCASE,\n"
        "  ComparisonType INTEGER NOT NULL);");
    FDB->Execute(
        "CREATE TABLE SmartGroupRule (\n  SmartGroupID INTEGER NOT NULL,\n  SeqNo INTEGER NOT NULL,\n"
        "  Item INTEGER NOT NULL,\n  Comparison INTEGER NOT NULL,\n"
        "  Value1 TEXT NOT NULL COLLATE NOCASE,\n  Value2 TEXT NOT NULL COLLATE NOCASE);");
    FDB->CreateIndex(QStringLiteral("SmartGroupRule"),
                     {QStringLiteral("SmartGroupID"), QStringLiteral("SeqNo")});
    FDB->Execute(
        "CREATE TABLE SampleGroup (\n  ID INTEGER PRIMARY KEY,\n  Name TEXT NOT NULL COLLATE NOCASE);");
    FDB->Execute("CREATE TABLE SampleGroupSample (\n  SampleGroupID INTEGER NOT NULL,\n"
                 "  SampleID INTEGER NOT NULL,\n  PRIMARY KEY(SampleGroupID, SampleID));");
}

// Each type row is inserted first and its ID taken from LastInsertRowID before the extension
// inserts change it; the comma list then gives one FileTypeExtension row per extension, so AIFF
// gets aif, aiff and aifc under its own ID.
void TSchemaCreator::InsertFileTypes() {
    struct TBuiltInType {
        const char* Name;
        bool CanPlay;
        const char* Extensions;
    };
    static const TBuiltInType Types[] = {{"WAV", true, "wav"},
                                         {"AIFF", true, "aif,aiff,aifc"},
                                         {"MP3", true, "mp1,mp2,mp3"},
                                         {"ReCycle", false, "rx2"}};
    for (const TBuiltInType& type : Types) {
        FDB->Execute16(
            FormatText(QStringLiteral("INSERT INTO FileType (Name, CanPlay)\n  VALUES ('%s', %d);"),
                       {type.Name, TSqliteConnection::SqlBool(type.CanPlay)}));
        const qint64 typeID = FDB->LastInsertRowID();
        for (const QString& extension : QString::fromLatin1(type.Extensions).split(QLatin1Char(',')))
            FDB->Execute16(FormatText(
                QStringLiteral("INSERT INTO FileTypeExtension (FileTypeID, Extension)\n  VALUES (%d, '%s');"),
                {typeID, extension}));
    }
}

// The lambda builds a TSmartGroup from a name, a comparison type and rules, each rule with its
// value as text and an empty second value, and saves it through SmartGroups().Add. The values are
// passed exactly as written here.
void TSchemaCreator::InsertSmartGroups() {
    auto add = [this](const char* name, TComparisonType comparisonType,
                      std::initializer_list<std::tuple<TRuleItem, TRuleComparison, const char*>> rules) {
        TSmartGroup group;
        group.SetName(QString::fromLatin1(name));
        group.SetComparisonType(comparisonType);
        for (const auto& [item, comparison, value] : rules)
            group.AddRule(item, comparison, QString::fromLatin1(value), QString());
        FDB->SmartGroups().Add(group);
    };
    add("Example: LoFi", ctOr,
        {{riBitsPerSample, rcIsLessThanOrEqual, "8"}, {riSampleRate, rcIsLessThanOrEqual, "22050"}});
    add("Example: Kick drums", ctAnd,
        {{riName, rcContains, "kick"}, {riDuration, rcIsLessThanOrEqual, "2000"}, {riCanPlay, rcIsTrue, ""}});
    add("Example: Snare drums", ctAnd,
        {{riName, rcContains, "snare"},
         {riDuration, rcIsLessThanOrEqual, "2000"},
         {riCanPlay, rcIsTrue, ""}});
    add("Example: Vocal", ctOr,
        {{riName, rcContains, "vocal"},
         {riName, rcContains, "vox"},
         {riName, rcContains, "speech"},
         {riName, rcContains, "vocoder"}});
    add("Example: Effects", ctOr, {{riName, rcContains, "effects"}, {riName, rcContains, "fx"}});
    add("Example: Demo songs", ctAnd,
        {{riName, rcContains, "demo"}, {riDuration, rcIsGreaterThanOrEqual, "15000"}});
}
