#include "db/SampleDB.h"

#include "core/CRExceptions.h"
#include "core/FormatText.h"
#include "core/SqlText.h"
#include "db/SampleListIndex.h"
#include "db/SchemaCreator.h"
#include "db/UnicodeLike.h"
#include "smartgroups/SmartGroup.h"

#include <QFileInfo>
#include <sqlite3.h>

namespace {

const QString SampleDataSql =
    QStringLiteral("SELECT\n  Name,\n  Extension,\n  FileType,\n  Path,\n"
                   "  SampleRate,\n  Channels,\n  BitsPerSample,\n  Duration,\n"
                   "  ModifiedDateTime,\n  FileSize,\n  Rating,\n  CanPlay,\n"
                   "  Comment,\n  Tempo,\n  TimeSigNumerator,\n"
                   "  TimeSigDenominator,\n  RootNote\nFROM SampleView\nWHERE ID = ?;");

// Resets the statement when the scope ends, also when a step raised.
class TResetGuard {
public:
    explicit TResetGuard(TSqliteStatement& AStatement) : FStatement(AStatement) {}
    ~TResetGuard() { FStatement.Reset(); }
    TResetGuard(const TResetGuard&) = delete;
    TResetGuard& operator=(const TResetGuard&) = delete;

private:
    TSqliteStatement& FStatement;
};

} // namespace

TSamplesDatabase::TSamplesDatabase() = default;

TSamplesDatabase::~TSamplesDatabase() {
    try {
        Close();
    } catch (...) { // a destructor must not throw; the handle is released by the base anyway
    }
}

void TSamplesDatabase::AfterConnect() {
    TLibraryConnection::AfterConnect();
    // The sample list reads every row of a large library through SampleView; with
    // SQLite's default 2 MB page cache each load would fetch the file's pages again.
    Execute("PRAGMA cache_size = -65536");
    InstallUnicodeLike(Handle());
    FoldInScanLog();
    FSampleCache =
        std::make_unique<TSampleCache>(TSampleCache::DefaultCapacity, TSampleCache::DefaultBucketCount);
    FSampleListIndex = std::make_unique<TSampleListIndex>(Handle());
    FStatement.reset();
}

// A scan writes through a write-ahead log and puts the usual journal back when it
// ends; a scan that never ended (the program was killed) leaves the log behind.
// Folding it into the file here keeps the library one self-contained file, which
// is what a backup copies. If another program holds the log open, it stays: the
// library works all the same.
void TSamplesDatabase::FoldInScanLog() {
    if (PragmaValue(QStringLiteral("journal_mode")).compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
        return;
    try {
        Execute("PRAGMA journal_mode=DELETE");
    } catch (const ESQLite3&) {
    }
}

void TSamplesDatabase::AfterCreateDatabase() {
    TLibraryConnection::AfterCreateDatabase();
    TSchemaCreator().Execute(*this);
}

void TSamplesDatabase::BeforeDisconnect() {
    FStatement.reset();
    FSampleCache.reset();
    FSampleListIndex.reset();
    TLibraryConnection::BeforeDisconnect();
}

int TSamplesDatabase::SchemaVersion() {
    TLibraryStatement statement = PrepareEx(QStringLiteral("SELECT Version FROM Schema"));
    return statement.Step() == SQLITE_ROW ? statement.Column_Int(0) : 0;
}

void TSamplesDatabase::SetSchemaVersion(int AValue) {
    TLibraryStatement statement =
        PrepareEx(QStringLiteral("INSERT OR REPLACE INTO Schema (ROWID, Version)\nVALUES (1, :Version)"));
    statement.BindByName(QStringLiteral("Version"), AValue);
    statement.StepAndReset();
}

// ---- Samples ----

PSampleData TSamplesDatabase::GetSampleData(qint64 AID) {
    CheckConnected();
    if (TSampleData* cached = FSampleCache->Find(AID))
        return cached;
    TSampleData* record = FSampleCache->Add(AID);
    try {
        ReadSampleData(*record, AID);
    } catch (...) {
        // An empty record left behind would show a blank row until the cache is
        // cleared; without it the next call simply reads the sample again.
        FSampleCache->Invalidate(AID);
        throw;
    }
    return record;
}

void TSamplesDatabase::ReadSampleData(TSampleData& AData, qint64 AID) {
    if (!FStatement)
        FStatement.emplace(PrepareEx(SampleDataSql));
    TLibraryStatement& s = *FStatement;
    s.Bind_Int64(1, AID);
    TResetGuard reset(s);
    if (s.Step() != SQLITE_ROW)
        return; // no such sample in the view: the empty record stays cached under AID
    AData.ID = AID;
    AData.Name = s.Column_Str16(0);
    AData.Extension = s.Column_Str16(1);
    AData.FileType = s.Column_Str16(2);
    AData.Path = s.Column_Str16(3);
    AData.SampleRate = int(s.Column_Int64(4));
    AData.Channels = int(s.Column_Int64(5));
    AData.BitsPerSample = int(s.Column_Int64(6));
    AData.Duration = int(s.Column_Int64(7));
    AData.ModifiedDateTime = s.Column_DateTime(8);
    AData.FileSize = s.Column_Int64(9);
    AData.Rating = int(s.Column_Int64(10));
    AData.CanPlay = s.Column_Boolean(11);
    AData.Comment = s.Column_Str16(12);
    AData.Tempo = s.Column_Double(13);
    AData.TimeSigNumerator = int(s.Column_Int64(14));
    AData.TimeSigDenominator = int(s.Column_Int64(15));
    AData.RootNote = int(s.Column_Int64(16));
}

int TSamplesDatabase::SampleCount() {
    TLibraryStatement statement = PrepareEx(QStringLiteral("SELECT COUNT(*) FROM Sample"));
    return statement.Step() == SQLITE_ROW ? statement.Column_Int(0) : 0;
}

void TSamplesDatabase::UpdateSampleRating(qint64 AID, int ARating) {
    TLibraryStatement statement =
        PrepareEx(QStringLiteral("UPDATE Sample SET Rating = :Rating WHERE ID = :ID"));
    statement.BindByName(QStringLiteral("Rating"), ARating);
    statement.BindByName(QStringLiteral("ID"), AID);
    statement.Step();
    ClearCacheForID(AID);
}

void TSamplesDatabase::UpdateSampleRatingAndComment(qint64 AID, int ARating, const QString& AComment) {
    TLibraryStatement statement =
        PrepareEx(QStringLiteral("UPDATE Sample SET Rating = :Rating, Comment = :Comment WHERE ID = :ID"));
    statement.BindByName(QStringLiteral("Rating"), ARating);
    statement.BindByName(QStringLiteral("Comment"), AComment);
    statement.BindByName(QStringLiteral("ID"), AID);
    statement.Step();
    ClearCacheForID(AID);
}

QString TSamplesDatabase::WriteProblem() {
    sqlite3_busy_timeout(Handle(), 200);
    const int resultCode = sqlite3_exec(Handle(), "BEGIN EXCLUSIVE; UPDATE Schema SET Version = Version + 1;",
                                        nullptr, nullptr, nullptr);
    QString problem;
    if (resultCode != SQLITE_OK && sqlite3_extended_errcode(Handle()) == SQLITE_READONLY_DIRECTORY)
        problem = FormatText(QStringLiteral("its folder %s cannot be written, and the library's journal is "
                                            "kept there"),
                             {QFileInfo(DatabaseName()).absolutePath()});
    else if (resultCode != SQLITE_OK)
        problem = QString::fromUtf8(sqlite3_errmsg(Handle()));
    if (!sqlite3_get_autocommit(Handle()))
        sqlite3_exec(Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(Handle(), 0);
    return problem;
}

void TSamplesDatabase::TouchSamplePreviewDate(qint64 AID) {
    if (ReadOnly())
        return;
    TLibraryStatement statement = PrepareEx(QStringLiteral(
        "UPDATE Sample SET   LastPreviewDateTime = :LastPreviewDateTime,   PreviewCount = PreviewCount + 1 "
        "WHERE ID = :ID;"));
    statement.BindByName(QStringLiteral("LastPreviewDateTime"), QDateTime::currentDateTime());
    statement.BindByName(QStringLiteral("ID"), AID);
    statement.Step();
    ClearCacheForID(AID);
}

void TSamplesDatabase::CascadeDeleteSample(qint64 AID) {
    ExecuteForID({"DELETE FROM Sample WHERE ID = %d", "DELETE FROM SampleGroupSample WHERE SampleID = %d",
                  "DELETE FROM SampleTag WHERE SampleID = %d"},
                 AID);
    ClearCacheForID(AID);
}

void TSamplesDatabase::DeleteRedundantPaths() {
    Execute("DELETE FROM Path WHERE ID NOT IN (SELECT PathID FROM Sample)");
}

void TSamplesDatabase::ClearCache() {
    if (FSampleCache)
        FSampleCache->Clear();
}

void TSamplesDatabase::ClearCacheForID(qint64 AID) {
    if (FSampleCache)
        FSampleCache->Invalidate(AID);
}

// ---- Shared helpers ----

void TSamplesDatabase::ExecuteForID(std::initializer_list<const char*> AFormats, qint64 AID) {
    for (const char* format : AFormats)
        Execute16(FormatText(QString::fromLatin1(format), {AID}));
}

void TSamplesDatabase::RenameRow(const char* ASql, int AID, const QString& AName) {
    TLibraryStatement statement = PrepareEx(QString::fromLatin1(ASql));
    statement.BindByName(QStringLiteral("Name"), AName);
    statement.BindByName(QStringLiteral("ID"), AID);
    statement.StepAndReset();
}

bool TSamplesDatabase::ValueExists(const QString& ATable, const QString& AColumn, const QString& AValue) {
    TLibraryStatement statement =
        PrepareEx(FormatText(QStringLiteral("SELECT COUNT(*) FROM %s WHERE %s = :Value"), {ATable, AColumn}));
    statement.BindByName(QStringLiteral("Value"), AValue);
    // One or more: a name stored twice must still count as taken.
    return statement.Step() == SQLITE_ROW && statement.Column_Int64(0) >= 1;
}

// ---- File types ----

void TSamplesDatabase::AddCustomFileType(const QString& AName, const QString& Extension) {
    Execute16(FormatText(QStringLiteral("INSERT INTO FileType (Name, CanPlay, IsCustom, IsEnabled)\n"
                                        "  VALUES (%s, 0, 1, 1);"),
                         {QuotedStr(AName)}));
    Execute16(FormatText(
        QStringLiteral("INSERT INTO FileTypeExtension (FileTypeID, Extension)\n  VALUES (%d, %s);"),
        {LastInsertRowID(), QuotedStr(Extension)}));
}

void TSamplesDatabase::RenameCustomFileType(int FileTypeID, const QString& NewName) {
    Execute16(FormatText(QStringLiteral("UPDATE FileType SET   Name = %s WHERE ID = %d"),
                         {QuotedStr(NewName), FileTypeID}));
}

void TSamplesDatabase::DeleteFileType(int FileTypeID) {
    ExecuteForID(
        {"DELETE FROM FileType WHERE ID = %d", "DELETE FROM FileTypeExtension WHERE FileTypeID = %d"},
        FileTypeID);
}

void TSamplesDatabase::CascadeDeleteSamplesOfFileType(int FileTypeID) {
    ExecuteForID(
        {"DELETE FROM SampleGroupSample WHERE SampleID IN (SELECT ID FROM Sample WHERE FileTypeID = %d)",
         "DELETE FROM SampleTag WHERE SampleID IN (SELECT ID FROM Sample WHERE FileTypeID = %d)",
         "DELETE FROM Sample WHERE FileTypeID = %d"},
        FileTypeID);
    ClearCache();
}

void TSamplesDatabase::DisableFileType(int FileTypeID) {
    ExecuteForID({"UPDATE FileType SET IsEnabled = 0 WHERE ID = %d"}, FileTypeID);
}

void TSamplesDatabase::EnableFileType(int FileTypeID) {
    ExecuteForID({"UPDATE FileType SET IsEnabled = 1 WHERE ID = %d"}, FileTypeID);
}

bool TSamplesDatabase::FileTypeExists(const QString& AName) {
    return ValueExists(QStringLiteral("FileType"), QStringLiteral("Name"), AName);
}

bool TSamplesDatabase::FileTypeExtensionExists(const QString& AName) {
    return ValueExists(QStringLiteral("FileTypeExtension"), QStringLiteral("Extension"), AName);
}

void TSamplesDatabase::StepWithIDs(const char* ASql, qint64 AFirstID, qint64 ASecondID) {
    TLibraryStatement statement = PrepareEx(QString::fromLatin1(ASql));
    statement.Bind_Int64(1, AFirstID);
    statement.Bind_Int64(2, ASecondID);
    statement.StepAndReset();
}

template <typename TRecord>
void TSamplesDatabase::ReadIDNameRows(TLibraryStatement& AStatement, QList<TRecord>& AList) {
    while (AStatement.Step() == SQLITE_ROW) {
        TRecord record;
        record.ID = AStatement.Column_Int(0);
        record.Name = AStatement.Column_Str16(1);
        AList.append(record);
    }
}

void TSamplesDatabase::ReadIDRows(const char* ASql, const QString& AParamName, qint64 AID,
                                  QList<int>& AList) {
    TLibraryStatement statement = PrepareEx(QString::fromLatin1(ASql));
    statement.BindByName(AParamName, AID);
    while (statement.Step() == SQLITE_ROW)
        AList.append(statement.Column_Int(0));
}

int TSamplesDatabase::InsertAndReturnID(const QString& ASql) {
    Execute16(ASql);
    return int(LastInsertRowID());
}

// ---- Groups ----

int TSamplesDatabase::AddGroupToDatabase(const QString& AName) {
    TLibraryStatement statement =
        PrepareEx(QStringLiteral("INSERT INTO SampleGroup (\n  ID, Name)\nVALUES\n  (NULL, :Name);"));
    statement.BindByName(QStringLiteral("Name"), AName);
    statement.StepAndReset();
    return int(LastInsertRowID());
}

void TSamplesDatabase::RenameGroup(int AID, const QString& AName) {
    RenameRow("UPDATE SampleGroup \nSET Name = :Name \nWHERE ID = :ID", AID, AName);
}

void TSamplesDatabase::DeleteGroup(int AID) {
    ExecuteForID(
        {"DELETE FROM SampleGroup WHERE ID = %d", "DELETE FROM SampleGroupSample WHERE SampleGroupID = %d"},
        AID);
}

void TSamplesDatabase::GetGroups(QList<TGroup>& AGroups) {
    TLibraryStatement statement = PrepareEx(QStringLiteral("SELECT ID, Name FROM SampleGroup ORDER BY Name"));
    ReadIDNameRows(statement, AGroups);
}

void TSamplesDatabase::AddSampleToGroup(qint64 SampleID, int GroupID) {
    StepWithIDs("INSERT OR IGNORE INTO SampleGroupSample(SampleGroupID, SampleID) VALUES (?, ?)", GroupID,
                SampleID);
}

void TSamplesDatabase::RemoveSampleFromGroup(qint64 SampleID, int GroupID) {
    TLibraryStatement statement = PrepareEx(QStringLiteral(
        "DELETE FROM SampleGroupSample WHERE   SampleGroupID = :SampleGroupID AND   SampleID = :SampleID"));
    statement.BindByName(QStringLiteral("SampleGroupID"), GroupID);
    statement.BindByName(QStringLiteral("SampleID"), SampleID);
    statement.StepAndReset();
}

void TSamplesDatabase::GetGroupsForSample(qint64 ASampleID, QList<int>& AGroups) {
    ReadIDRows("SELECT SampleGroupID FROM SampleGroupSample WHERE SampleID = :SampleID",
               QStringLiteral("SampleID"), ASampleID, AGroups);
}

// ---- Smart groups ----

void TSamplesDatabase::AddSmartGroupToDatabase(TSmartGroup& SmartGroup) {
    TLibraryStatement group = PrepareEx(
        QStringLiteral("INSERT INTO SmartGroup (\n  ID,\n  Name,\n  ComparisonType)\nVALUES\n  (NULL,?,?);"));
    group.BindByIndex(1, SmartGroup.Name());
    group.BindByIndex(2, int(SmartGroup.ComparisonType()));
    group.StepAndReset();
    SmartGroup.SetID(int(LastInsertRowID()));

    TLibraryStatement rule = PrepareEx(
        QStringLiteral("INSERT INTO SmartGroupRule (\n  SmartGroupID,\n  SeqNo,\n  Item,\n  Comparison,\n"
                       "  Value1,\n  Value2)\nVALUES\n  (?,?,?,?,?,?);"));
    for (int index = 0; index < SmartGroup.RuleCount(); ++index) {
        const TSmartGroupRule* source = SmartGroup.GetRule(index);
        rule.BindByIndex(1, SmartGroup.ID());
        rule.BindByIndex(2, index + 1);
        rule.BindByIndex(3, int(source->Item()));
        rule.BindByIndex(4, int(source->Comparison()));
        rule.BindByIndex(5, source->Value1());
        rule.BindByIndex(6, source->Value2());
        rule.StepAndReset();
    }
}

void TSamplesDatabase::DeleteSmartGroup(int AID) {
    ExecuteForID(
        {"DELETE FROM SmartGroup WHERE ID = %d", "DELETE FROM SmartGroupRule WHERE SmartGroupID = %d"}, AID);
}

// ---- Tag categories and tags ----

int TSamplesDatabase::AddTagCategory(const QString& AName) {
    return InsertAndReturnID(
        FormatText(QStringLiteral("INSERT INTO TagCategory (Name) VALUES (%s);"), {QuotedStr(AName)}));
}

void TSamplesDatabase::RenameTagCategory(int AID, const QString& AName) {
    RenameRow("UPDATE TagCategory \nSET Name = :Name \nWHERE ID = :ID", AID, AName);
}

void TSamplesDatabase::DeleteTagCategory(int AID) {
    ExecuteForID({"DELETE FROM SampleTag WHERE TagID IN (SELECT ID FROM TAG WHERE CategoryID = %d)",
                  "DELETE FROM Tag WHERE CategoryID = %d", "DELETE FROM TagCategory WHERE ID = %d"},
                 AID);
}

bool TSamplesDatabase::TagCategoryExists(const QString& AName) {
    return ValueExists(QStringLiteral("TagCategory"), QStringLiteral("Name"), AName);
}

void TSamplesDatabase::GetTagCategories(QList<TTagCategory>& ATagCategories) {
    TLibraryStatement statement = PrepareEx(QStringLiteral("SELECT ID, Name FROM TagCategory ORDER BY Name"));
    ReadIDNameRows(statement, ATagCategories);
}

int TSamplesDatabase::AddTag(int ACategoryID, const QString& AName) {
    return InsertAndReturnID(FormatText(QStringLiteral("INSERT INTO Tag (CategoryID, Name) VALUES (%d, %s);"),
                                        {ACategoryID, QuotedStr(AName)}));
}

void TSamplesDatabase::RenameTag(int AID, const QString& AName) {
    RenameRow("UPDATE Tag \nSET Name = :Name \nWHERE ID = :ID", AID, AName);
}

void TSamplesDatabase::DeleteTag(int AID) {
    ExecuteForID({"DELETE FROM SampleTag WHERE TagID = %d", "DELETE FROM Tag WHERE ID = %d"}, AID);
}

bool TSamplesDatabase::TagExists(const QString& AName) {
    return ValueExists(QStringLiteral("Tag"), QStringLiteral("Name"), AName);
}

void TSamplesDatabase::GetTagsForCategory(int ACategoryID, QList<TTag>& ATags) {
    TLibraryStatement statement =
        PrepareEx(QStringLiteral("SELECT ID, Name FROM Tag WHERE CategoryID = :CategoryID ORDER BY Name"));
    statement.BindByName(QStringLiteral("CategoryID"), ACategoryID);
    ReadIDNameRows(statement, ATags);
}

int TSamplesDatabase::GetTagCategoryIDForTag(int ATagID) {
    TLibraryStatement statement = PrepareEx(QStringLiteral("SELECT CategoryID FROM Tag WHERE ID = :ID"));
    statement.BindByName(QStringLiteral("ID"), ATagID);
    if (statement.Step() != SQLITE_ROW)
        ExceptionHelper::ThrowDatabaseTagNotFoundError(ATagID);
    return statement.Column_Int(0);
}

void TSamplesDatabase::AddSampleTag(qint64 SampleID, int TagID) {
    StepWithIDs("INSERT OR IGNORE INTO SampleTag(SampleID, TagID) VALUES (?, ?)", SampleID, TagID);
}

void TSamplesDatabase::DeleteSampleTag(qint64 SampleID, int TagID) {
    TLibraryStatement statement =
        PrepareEx(QStringLiteral("DELETE FROM SampleTag WHERE   SampleID = :SampleID AND   TagID = :TagID"));
    statement.BindByName(QStringLiteral("SampleID"), SampleID);
    statement.BindByName(QStringLiteral("TagID"), TagID);
    statement.StepAndReset();
}

void TSamplesDatabase::GetTagsForSample(qint64 ASampleID, QList<int>& ATags) {
    ReadIDRows("SELECT TagID FROM SampleTag WHERE SampleID = :SampleID", QStringLiteral("SampleID"),
               ASampleID, ATags);
}

// ---- Bookmarks ----

void TSamplesDatabase::AddBookmark(const QString& AName, const QString& APath, int AShortcutID) {
    TLibraryStatement statement =
        PrepareEx(QStringLiteral("INSERT INTO Bookmark (\n  ID, Name, Path, ShortcutID)\nVALUES\n  "
                                 "(NULL, :Name, :Path, :ShortcutID);"));
    statement.BindByName(QStringLiteral("Name"), AName);
    statement.BindByName(QStringLiteral("Path"), APath);
    statement.BindByName(QStringLiteral("ShortcutID"), AShortcutID);
    statement.StepAndReset();
}

void TSamplesDatabase::GetBookmarks(QList<TBookmark>& ABookmarks) {
    TLibraryStatement statement =
        PrepareEx(QStringLiteral("SELECT ID, Name, Path, ShortcutID FROM Bookmark ORDER BY ShortcutID"));
    while (statement.Step() == SQLITE_ROW)
        ABookmarks.append({statement.Column_Int(0), statement.Column_Str16(1), statement.Column_Str16(2),
                           statement.Column_Int(3)});
}

TBookmark TSamplesDatabase::GetBookmarkByID(int AID) {
    TLibraryStatement statement =
        PrepareEx(QStringLiteral("SELECT Name, Path, ShortcutID FROM Bookmark WHERE ID = :ID"));
    statement.BindByName(QStringLiteral("ID"), AID);
    if (statement.Step() != SQLITE_ROW)
        ExceptionHelper::ThrowDatabaseBookmarkNotFoundError(AID);
    return {AID, statement.Column_Str16(0), statement.Column_Str16(1), statement.Column_Int(2)};
}

int TSamplesDatabase::GetNextBookmarkShortcutID() {
    TLibraryStatement statement = PrepareEx(QStringLiteral("SELECT MAX(ShortcutID) FROM Bookmark"));
    return (statement.Step() == SQLITE_ROW ? statement.Column_Int(0) : 0) + 1;
}

void TSamplesDatabase::DeleteAllBookmarks() {
    Execute("DELETE FROM Bookmark");
}
