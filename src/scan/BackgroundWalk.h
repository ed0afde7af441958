#pragma once

#include "scan/FileEnumerator.h"

#include <QString>
#include <QStringList>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// One thing the walk reported, kept until the caller takes it.
struct TWalkEvent {
    enum class TKind { BeginDirectory, FoundFile, UnreadableName };
    TKind Kind = TKind::BeginDirectory;
    QString Directory; // with a trailing "/"
    std::string Name;  // the file name's bytes
    bool StatOk = false;
    bool IsRegular = false;
    qint64 Size = 0;
    qint64 ModifiedMs = 0;

    TFoundFile File() const {
        return {Directory, QByteArrayView(Name.data(), qsizetype(Name.size())), StatOk, IsRegular, Size,
                ModifiedMs};
    }
};

// Walks directories one after the other on a thread of its own, a bounded
// stretch ahead of the caller, who takes what the walk reports in its order.
// Listing folders and reading file attributes then overlap with the caller's
// work, and memory stays flat however large the tree.
class TBackgroundWalk {
public:
    TBackgroundWalk(const QStringList& roots, const QStringList& extensions);
    ~TBackgroundWalk();
    TBackgroundWalk(const TBackgroundWalk&) = delete;
    TBackgroundWalk& operator=(const TBackgroundWalk&) = delete;

    // The next event, valid until the next call; nullptr at the end of the walk.
    // Raises what the walk raised.
    const TWalkEvent* Next();
    // Stops the walk at its next entry; events not yet taken are dropped. The
    // caller's thread only.
    void Abort();

private:
    void Run(const QStringList& roots);
    void Add(TWalkEvent event);
    void Flush();

    TFileEnumerator FEnumerator;
    std::vector<TWalkEvent> FFilling; // the walk's batch, not yet handed over
    std::vector<TWalkEvent> FTaking;  // the caller's batch
    size_t FTaken = 0;
    bool FCallerAborted = false;

    std::mutex FMutex;
    std::condition_variable FWalkerWake;
    std::condition_variable FCallerWake;
    std::deque<std::vector<TWalkEvent>> FBatches;
    bool FFinished = false;
    bool FAborted = false;
    std::exception_ptr FFailure;
    std::thread FWalker;
};
