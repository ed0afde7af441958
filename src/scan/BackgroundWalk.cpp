#include "scan/BackgroundWalk.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>

namespace {

// Handing events over in batches keeps the two threads from waking each other
// for every file.
constexpr size_t BatchSize = 128;
constexpr size_t MaxQueuedEvents = 8 * BatchSize;
// How long the caller's end waits for the walk to notice it was stopped before
// leaving it to end on its own.
constexpr std::chrono::milliseconds EndingWait(50);

TWalkEvent Event(TWalkEvent::TKind kind, const QString& directory, std::string name = {}) {
    TWalkEvent event;
    event.Kind = kind;
    event.Directory = directory;
    event.Name = std::move(name);
    return event;
}

} // namespace

// Everything the walk's thread touches lives here, so that a walk held up in a
// listing may outlast the object that started it.
struct TBackgroundWalk::TShared {
    TFileEnumerator Enumerator;

    std::mutex Mutex;
    std::condition_variable WalkerWake;
    std::condition_variable CallerWake;
    std::vector<TWalkEvent> Filling; // the walk's batch, not yet full
    std::deque<std::vector<TWalkEvent>> Batches;
    size_t QueuedEvents = 0; // in Filling and Batches
    bool Finished = false;
    bool Aborted = false;
    std::exception_ptr Failure;

    void Run(const QStringList& roots);
    void Add(TWalkEvent event);
    void CloseBatch();
    std::vector<TWalkEvent> Take();
};

void TBackgroundWalk::TShared::Run(const QStringList& roots) {
    try {
        Enumerator.Run(roots);
    } catch (...) {
        std::lock_guard lock(Mutex);
        Failure = std::current_exception();
    }
    std::lock_guard lock(Mutex);
    CloseBatch();
    Finished = true;
    CallerWake.notify_one();
}

void TBackgroundWalk::TShared::Add(TWalkEvent event) {
    std::unique_lock lock(Mutex);
    // Waits until the caller has taken half the queue, not just one batch.
    if (QueuedEvents >= MaxQueuedEvents)
        WalkerWake.wait(lock, [this] { return Aborted || QueuedEvents <= MaxQueuedEvents / 2; });
    if (Aborted)
        return;
    Filling.push_back(std::move(event));
    ++QueuedEvents;
    if (Filling.size() >= BatchSize)
        CloseBatch();
}

// Under the lock.
void TBackgroundWalk::TShared::CloseBatch() {
    if (Filling.empty())
        return;
    Batches.push_back(std::move(Filling));
    Filling.clear();
    CallerWake.notify_one();
}

// Under the lock: the oldest full batch, or else what the walk has so far.
std::vector<TWalkEvent> TBackgroundWalk::TShared::Take() {
    std::vector<TWalkEvent> batch;
    if (!Batches.empty()) {
        batch = std::move(Batches.front());
        Batches.pop_front();
    } else {
        batch = std::move(Filling);
        Filling.clear();
    }
    QueuedEvents -= batch.size();
    if (QueuedEvents <= MaxQueuedEvents / 2)
        WalkerWake.notify_one();
    return batch;
}

TBackgroundWalk::TBackgroundWalk(const QStringList& roots, const QStringList& extensions,
                                 std::function<void(const QString& Folder)> beforeListing)
    : FShared(std::make_shared<TShared>()) {
    TShared* shared = FShared.get();
    TFileEnumerator& enumerator = shared->Enumerator;
    enumerator.SetExtensions(extensions);
    enumerator.BeforeListing = std::move(beforeListing);
    enumerator.OnBeginDirectory = [shared](const QString& directory) {
        shared->Add(Event(TWalkEvent::TKind::BeginDirectory, directory));
    };
    enumerator.OnFoundFile = [shared](const TFoundFile& file) {
        TWalkEvent event = Event(TWalkEvent::TKind::FoundFile, file.Directory,
                                 std::string(file.Name.data(), size_t(file.Name.size())));
        event.StatOk = file.StatOk;
        event.IsRegular = file.IsRegular;
        event.Size = file.Size;
        event.ModifiedMs = file.ModifiedMs;
        event.Identity = file.Identity;
        shared->Add(std::move(event));
    };
    enumerator.OnUnreadableName = [shared](const QString& directory, const QByteArray& rawName) {
        shared->Add(Event(TWalkEvent::TKind::UnreadableName, directory, rawName.toStdString()));
    };
    enumerator.OnSkippedFolder = [shared](const QString& folder, const QString& reason) {
        TWalkEvent event = Event(TWalkEvent::TKind::SkippedFolder, folder);
        event.Reason = reason;
        shared->Add(std::move(event));
    };
    FWalker = std::thread([keep = FShared, roots] { keep->Run(roots); });
}

TBackgroundWalk::~TBackgroundWalk() {
    Abort();
    bool finished = false;
    {
        std::unique_lock lock(FShared->Mutex);
        finished = FShared->CallerWake.wait_for(lock, EndingWait, [this] { return FShared->Finished; });
    }
    if (finished)
        FWalker.join();
    else
        FWalker.detach(); // it holds its own share of the state
}

bool TBackgroundWalk::Next(std::chrono::milliseconds maxWait, const TWalkEvent*& event) {
    event = nullptr;
    if (FCallerAborted)
        return false;
    if (FTaken < FTaking.size()) {
        event = &FTaking[FTaken++];
        return true;
    }
    TShared& shared = *FShared;
    std::unique_lock lock(shared.Mutex);
    shared.CallerWake.wait_for(lock, maxWait, [&] {
        return shared.Aborted || shared.Failure || shared.Finished || !shared.Batches.empty();
    });
    if (shared.Failure)
        std::rethrow_exception(std::exchange(shared.Failure, nullptr));
    if (shared.Aborted)
        return false;
    FTaking = shared.Take();
    const bool finished = shared.Finished;
    lock.unlock();
    FTaken = 0;
    if (FTaking.empty())
        return !finished; // still walking: nothing came in time
    event = &FTaking[FTaken++];
    return true;
}

// The event the caller is handling stays valid: Abort is called in the middle of it.
void TBackgroundWalk::Abort() {
    FCallerAborted = true;
    FShared->Enumerator.Abort();
    std::lock_guard lock(FShared->Mutex);
    FShared->Aborted = true;
    FShared->WalkerWake.notify_one();
    FShared->CallerWake.notify_one();
}
