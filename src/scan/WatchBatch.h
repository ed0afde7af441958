#pragma once

#include "scan/InotifyTree.h"

#include <QSet>
#include <QStringList>
#include <chrono>

// The changes a folder watch noted since its last batch, and when the next
// batch is due: once the changes settled for a moment, or at the latest a
// while after the first, so that a long copy fills the library as it goes.
class TWatchBatch {
public:
    using TClock = std::chrono::steady_clock;

    TWatchBatch(std::chrono::milliseconds settle, std::chrono::milliseconds longestWait)
        : FSettle(settle), FLongestWait(longestWait) {}

    // roots: the watched scan folders, all scanned again after the kernel lost events.
    void Note(const TTreeEvent& event, const QStringList& roots, TClock::time_point now);
    bool Empty() const { return FChanged.isEmpty() && FNewFolders.isEmpty() && FGoneFolders.isEmpty(); }
    TClock::time_point DueAt() const { return std::min(FLastChange + FSettle, FFirstChange + FLongestWait); }

    // Folders (with a trailing "/") created or moved in, to be watched and scanned whole.
    const QSet<QString>& NewFolders() const { return FNewFolders; }
    // Folders where files appeared, changed or went.
    const QSet<QString>& ChangedFolders() const { return FChanged; }
    // Folders where files were deleted or moved away.
    const QSet<QString>& FoldersWithGoneFiles() const { return FWithGoneFiles; }
    // Folders deleted or moved away, with everything below them.
    const QSet<QString>& GoneFolders() const { return FGoneFolders; }
    void Clear();

private:
    void Changed(TClock::time_point now);

    std::chrono::milliseconds FSettle;
    std::chrono::milliseconds FLongestWait;
    TClock::time_point FFirstChange;
    TClock::time_point FLastChange;
    QSet<QString> FNewFolders;
    QSet<QString> FChanged;
    QSet<QString> FWithGoneFiles;
    QSet<QString> FGoneFolders;
};
