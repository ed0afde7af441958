#include "scan/BackgroundWalk.h"

namespace {

// Handing events over in batches keeps the two threads from waking each other
// for every file.
constexpr size_t BatchSize = 128;
constexpr size_t MaxQueuedBatches = 8;

TWalkEvent Event(TWalkEvent::TKind kind, const QString& directory, std::string name = {}) {
    TWalkEvent event;
    event.Kind = kind;
    event.Directory = directory;
    event.Name = std::move(name);
    return event;
}

} // namespace

TBackgroundWalk::TBackgroundWalk(const QStringList& roots, const QStringList& extensions) {
    FEnumerator.SetExtensions(extensions);
    FEnumerator.OnBeginDirectory = [this](const QString& directory) {
        Add(Event(TWalkEvent::TKind::BeginDirectory, directory));
    };
    FEnumerator.OnFoundFile = [this](const TFoundFile& file) {
        TWalkEvent event = Event(TWalkEvent::TKind::FoundFile, file.Directory,
                                 std::string(file.Name.data(), size_t(file.Name.size())));
        event.StatOk = file.StatOk;
        event.IsRegular = file.IsRegular;
        event.Size = file.Size;
        event.ModifiedMs = file.ModifiedMs;
        Add(std::move(event));
    };
    FEnumerator.OnUnreadableName = [this](const QString& directory, const QByteArray& rawName) {
        Add(Event(TWalkEvent::TKind::UnreadableName, directory, rawName.toStdString()));
    };
    FWalker = std::thread([this, roots] { Run(roots); });
}

TBackgroundWalk::~TBackgroundWalk() {
    Abort();
    FWalker.join();
}

void TBackgroundWalk::Run(const QStringList& roots) {
    try {
        for (const QString& root : roots) {
            if (!FEnumerator.Run(root))
                break;
        }
        Flush();
    } catch (...) {
        std::lock_guard lock(FMutex);
        FFailure = std::current_exception();
    }
    std::lock_guard lock(FMutex);
    FFinished = true;
    FCallerWake.notify_one();
}

void TBackgroundWalk::Add(TWalkEvent event) {
    FFilling.push_back(std::move(event));
    if (FFilling.size() >= BatchSize)
        Flush();
}

void TBackgroundWalk::Flush() {
    if (FFilling.empty())
        return;
    std::unique_lock lock(FMutex);
    // Waits until the caller has taken half the queue, not just one batch.
    if (FBatches.size() >= MaxQueuedBatches)
        FWalkerWake.wait(lock, [this] { return FAborted || FBatches.size() <= MaxQueuedBatches / 2; });
    if (FAborted) {
        FFilling.clear();
        return;
    }
    FBatches.push_back(std::move(FFilling));
    FFilling.clear();
    FCallerWake.notify_one();
}

const TWalkEvent* TBackgroundWalk::Next() {
    if (FCallerAborted)
        return nullptr;
    if (FTaken < FTaking.size())
        return &FTaking[FTaken++];
    std::unique_lock lock(FMutex);
    FCallerWake.wait(lock, [this] { return FAborted || !FBatches.empty() || FFinished; });
    if (FFailure)
        std::rethrow_exception(std::exchange(FFailure, nullptr));
    if (FAborted || FBatches.empty())
        return nullptr;
    FTaking = std::move(FBatches.front());
    FBatches.pop_front();
    if (FBatches.size() == MaxQueuedBatches / 2)
        FWalkerWake.notify_one();
    lock.unlock();
    FTaken = 0;
    return &FTaking[FTaken++];
}

// The event the caller is handling stays valid: Abort is called in the middle of it.
void TBackgroundWalk::Abort() {
    FCallerAborted = true;
    FEnumerator.Abort();
    std::lock_guard lock(FMutex);
    FAborted = true;
    FWalkerWake.notify_one();
    FCallerWake.notify_one();
}
