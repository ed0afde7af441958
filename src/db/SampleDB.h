#pragma once

#include "db/SampleCache.h"
#include "db/SqliteConnection.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

class TSampleListIndex;
class TSmartGroup;

struct TTagCategory {
    int ID = 0;
    QString Name;
};

struct TTag {
    int ID = 0;
    QString Name;
};

struct TGroup {
    int ID = 0;
    QString Name;
};

struct TBookmark {
    int ID = 0;
    QString Name;
    QString Path;
    int ShortcutID = 0;
};

// The library database: the program's one connection, with the named operations
// through which the windows read and change the library. None of them opens a
// transaction; callers that need several writes as one unit wrap them.
class TSamplesDatabase : public TLibraryConnection {
public:
    TSamplesDatabase();
    ~TSamplesDatabase() override;

    // Why the library cannot be written, or empty when it can: takes the lock a
    // commit needs, makes a real change and rolls it back, so that a lock held by
    // another program, a read-only file or a read-only folder (SQLite keeps the
    // library's journal there) shows here rather than at the user's first change. Writing a value over itself
    // would not tell: SQLite leaves an unchanged page alone and needs no journal for it.
    QString WriteProblem();
    // While read-only, writes that only keep statistics are left out, and the
    // window disables the commands that write, giving the reason.
    bool ReadOnly() const { return !FReadOnlyReason.isEmpty(); }
    const QString& ReadOnlyReason() const { return FReadOnlyReason; }
    void SetReadOnly(const QString& reason) { FReadOnlyReason = reason; }
    int SchemaVersion();
    void SetSchemaVersion(int AValue);

    // Samples. The record stays valid until that sample is invalidated, the
    // cache is cleared or the connection closes: copy what you keep.
    PSampleData GetSampleData(qint64 AID);
    // The sample list's orders and searches kept in memory while the connection is open.
    TSampleListIndex& SampleListIndex() { return *FSampleListIndex; }
    int SampleCount();
    void UpdateSampleRating(qint64 AID, int ARating);
    void UpdateSampleRatingAndComment(qint64 AID, int ARating, const QString& AComment);
    // Does nothing while the library is read-only: the preview history is a convenience.
    void TouchSamplePreviewDate(qint64 AID);
    void CascadeDeleteSample(qint64 AID);
    void DeleteRedundantPaths();
    void ClearCache();
    void ClearCacheForID(qint64 AID);

    // File types.
    void AddCustomFileType(const QString& AName, const QString& Extension);
    void RenameCustomFileType(int FileTypeID, const QString& NewName);
    void DeleteFileType(int FileTypeID);
    void CascadeDeleteSamplesOfFileType(int FileTypeID);
    void DisableFileType(int FileTypeID);
    void EnableFileType(int FileTypeID);
    bool FileTypeExists(const QString& AName);
    bool FileTypeExtensionExists(const QString& AName);

    // Groups.
    int AddGroupToDatabase(const QString& AName);
    void RenameGroup(int AID, const QString& AName);
    void DeleteGroup(int AID);
    void GetGroups(QList<TGroup>& AGroups);
    void AddSampleToGroup(qint64 SampleID, int GroupID);
    void RemoveSampleFromGroup(qint64 SampleID, int GroupID);
    void GetGroupsForSample(qint64 ASampleID, QList<int>& AGroups);

    // Smart groups. Adding sets the group's ID to its new row.
    void AddSmartGroupToDatabase(TSmartGroup& SmartGroup);
    void DeleteSmartGroup(int AID);

    // Tag categories and tags.
    int AddTagCategory(const QString& AName);
    void RenameTagCategory(int AID, const QString& AName);
    void DeleteTagCategory(int AID);
    bool TagCategoryExists(const QString& AName);
    void GetTagCategories(QList<TTagCategory>& ATagCategories);
    int AddTag(int ACategoryID, const QString& AName);
    void RenameTag(int AID, const QString& AName);
    void DeleteTag(int AID);
    bool TagExists(const QString& AName);
    void GetTagsForCategory(int ACategoryID, QList<TTag>& ATags);
    int GetTagCategoryIDForTag(int ATagID);
    void AddSampleTag(qint64 SampleID, int TagID);
    void DeleteSampleTag(qint64 SampleID, int TagID);
    void GetTagsForSample(qint64 ASampleID, QList<int>& ATags);

    // Bookmarks.
    void AddBookmark(const QString& AName, const QString& APath, int AShortcutID);
    void GetBookmarks(QList<TBookmark>& ABookmarks);
    TBookmark GetBookmarkByID(int AID);
    int GetNextBookmarkShortcutID();
    void DeleteAllBookmarks();

protected:
    void AfterConnect() override;
    void AfterCreateDatabase() override;
    void BeforeDisconnect() override;

private:
    void FoldInScanLog();
    // True when at least one row of the table holds the value in the column.
    bool ValueExists(const QString& ATable, const QString& AColumn, const QString& AValue);
    // Runs statements built from a format with one integer, in order.
    void ExecuteForID(std::initializer_list<const char*> AFormats, qint64 AID);
    void RenameRow(const char* ASql, int AID, const QString& AName);
    void StepWithIDs(const char* ASql, qint64 AFirstID, qint64 ASecondID);
    template <typename TRecord> void ReadIDNameRows(TLibraryStatement& AStatement, QList<TRecord>& AList);
    void ReadIDRows(const char* ASql, const QString& AParamName, qint64 AID, QList<int>& AList);
    int InsertAndReturnID(const QString& ASql);
    void ReadSampleData(TSampleData& AData, qint64 AID);

    std::unique_ptr<TSampleCache> FSampleCache;
    std::unique_ptr<TSampleListIndex> FSampleListIndex;
    std::optional<TLibraryStatement> FStatement;
    QString FReadOnlyReason;
};
