#pragma once

#include "db/AnalysisTable.h"
#include "db/BookmarkTable.h"
#include "db/CorrectionTable.h"
#include "db/FileTypeTable.h"
#include "db/FolderTable.h"
#include "db/GroupTable.h"
#include "db/SampleTable.h"
#include "db/SmartGroupTable.h"
#include "db/SqliteConnection.h"
#include "db/TagTable.h"

#include <QString>
#include <memory>
#include <vector>

class TSampleListIndex;

// The library database: the program's one connection, with one object per kind
// of row (samples, folders, file types, groups, smart groups, tags, bookmarks)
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

    TSampleTable& Samples() { return FSamples; }
    TFolderTable& Folders() { return FFolders; }
    TFileTypeTable& FileTypes() { return FFileTypes; }
    TGroupTable& Groups() { return FGroups; }
    TSmartGroupTable& SmartGroups() { return FSmartGroups; }
    TTagTable& Tags() { return FTags; }
    TBookmarkTable& Bookmarks() { return FBookmarks; }
    TAnalysisTable& Analyses() { return FAnalyses; }
    TCorrectionTable& Corrections() { return FCorrections; }

    // The sample list's orders and searches kept in memory while the connection is open.
    TSampleListIndex& SampleListIndex() { return *FSampleListIndex; }
    // Samples the background writer committed on its own connection: the list's
    // keys and the cached records follow them.
    void NoteWrittenElsewhere(const std::vector<qint64>& sampleIDs);
    // Does nothing while the library is read-only: the preview history is a convenience.
    void TouchSamplePreviewDate(SampleId AId);

protected:
    void AfterConnect() override;
    void AfterCreateDatabase() override;
    void BeforeDisconnect() override;

private:
    TSampleTable FSamples{*this};
    TFolderTable FFolders{*this};
    TFileTypeTable FFileTypes{*this};
    TGroupTable FGroups{*this};
    TSmartGroupTable FSmartGroups{*this};
    TTagTable FTags{*this};
    TBookmarkTable FBookmarks{*this};
    TAnalysisTable FAnalyses{*this};
    TCorrectionTable FCorrections{*this};
    std::unique_ptr<TSampleListIndex> FSampleListIndex;
    QString FReadOnlyReason;
};
