#pragma once

#include "scan/FileEnumerator.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// One thing the walk reported, kept until the caller takes it.
struct TWalkEvent {
    enum class TKind { BeginDirectory, FoundFile, UnreadableName, SkippedFolder };
    TKind Kind = TKind::BeginDirectory;
    QString Directory; // with a trailing "/"; the folder itself for SkippedFolder
    std::string Name;  // the file name's bytes
    QString Reason;    // SkippedFolder
    bool StatOk = false;
    bool IsRegular = false;
    qint64 Size = 0;
    qint64 ModifiedMs = 0;
    TFileIdentity Identity;

    TFoundFile File() const {
        return {Directory, QByteArrayView(Name.data(), qsizetype(Name.size())),
                StatOk,    IsRegular,
                Size,      ModifiedMs,
                Identity};
    }
};

// Walks directories one after the other on a thread of its own, a bounded
// stretch ahead of the caller, who takes what the walk reports in its order.
// Listing folders and reading file attributes then overlap with the caller's
// work, and memory stays flat however large the tree. The caller never waits
// on the walk without a bound: slow storage holds up the walk, not the caller.
class TBackgroundWalk {
public:
    // beforeListing: see TFileEnumerator::BeforeListing.
    TBackgroundWalk(const QStringList& roots, const QStringList& extensions,
                    std::function<void(const QString& Folder)> beforeListing = {});
    // Stops the walk. A walk held up by its storage is left to end on its own.
    ~TBackgroundWalk();
    TBackgroundWalk(const TBackgroundWalk&) = delete;
    TBackgroundWalk& operator=(const TBackgroundWalk&) = delete;

    // Takes the next event, valid until the next call: true with event set; true
    // with event nullptr when none came within maxWait; false at the end of the
    // walk. Events are handed over in batches, and after maxWait whatever the
    // walk has found so far. Raises what the walk raised.
    bool Next(std::chrono::milliseconds maxWait, const TWalkEvent*& event);
    // Stops the walk at its next entry; events not yet taken are dropped. Any
    // thread (a scan on a thread of its own is stopped from the window's).
    void Abort();

private:
    struct TShared; // between the two threads, kept alive by both

    std::shared_ptr<TShared> FShared;
    std::vector<TWalkEvent> FTaking; // the caller's batch
    size_t FTaken = 0;
    std::atomic<bool> FCallerAborted = false; // set by Abort from any thread
    std::thread FWalker;
};
