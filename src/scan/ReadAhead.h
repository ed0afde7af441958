#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A first-in, first-out queue whose jobs get their work done on a worker thread
// while the caller goes on queuing: the caller takes them back, finished, in the
// order it queued them. Capacity bounds the jobs in flight, so memory stays
// flat however many jobs pass through. The work must not throw and must touch
// nothing but its job and what is safe to share between threads.
//
// Jobs pass one by one, so the counters are atomics: a thread takes the lock
// only to sleep, and the other wakes it only when it really sleeps.
template <typename TJob> class TReadAhead {
public:
    using TWork = std::function<void(TJob& Job)>;

    TReadAhead(int capacity, TWork work) : FJobs(size_t(capacity)), FWork(std::move(work)) {
        FWorker = std::thread([this] { RunWorker(); });
    }
    ~TReadAhead() {
        FStopping = true;
        WakeWorker();
        FWorker.join();
    }
    TReadAhead(const TReadAhead&) = delete;
    TReadAhead& operator=(const TReadAhead&) = delete;

    bool Empty() const { return FTaken == FQueued.load(std::memory_order_relaxed); }
    bool Full() const { return FQueued.load(std::memory_order_relaxed) - FTaken >= int64_t(FJobs.size()); }

    // Queues a job; the queue must not be full.
    void Push(TJob job) {
        const int64_t index = FQueued.load(std::memory_order_relaxed);
        Slot(index) = std::move(job);
        FQueued.store(index + 1);
        WakeWorker();
    }

    // The oldest job once its work is done; nullptr when the queue is empty, or
    // when its work is not done yet and wait is false.
    TJob* Front(bool wait) {
        if (Empty())
            return nullptr;
        if (FDone.load() <= FTaken) {
            if (!wait)
                return nullptr;
            WaitUntil(FCallerSleeping, FCallerWake, [this] { return FDone.load() > FTaken; });
        }
        return &Slot(FTaken);
    }

    void Pop() {
        Slot(FTaken) = TJob();
        ++FTaken;
    }

    // Drops every queued job; their work is skipped unless it has begun.
    void Clear() {
        const int64_t queued = FQueued.load();
        FSkipBefore = queued;
        WaitUntil(FCallerSleeping, FCallerWake, [this, queued] { return FDone.load() == queued; });
        while (!Empty())
            Pop();
    }

private:
    TJob& Slot(int64_t index) { return FJobs[size_t(index % int64_t(FJobs.size()))]; }

    void RunWorker() {
        for (int64_t index = 0;; ++index) {
            WaitUntil(FWorkerSleeping, FWorkerWake,
                      [this, index] { return FStopping || FQueued.load() > index; });
            if (FStopping)
                return;
            if (index >= FSkipBefore)
                FWork(Slot(index));
            FDone.store(index + 1);
            if (FCallerSleeping) {
                std::lock_guard lock(FMutex);
                FCallerWake.notify_one();
            }
        }
    }

    void WakeWorker() {
        if (FWorkerSleeping) {
            std::lock_guard lock(FMutex);
            FWorkerWake.notify_one();
        }
    }

    // Announces the sleep before checking, so that the other thread, which
    // changes a counter before it looks for sleepers, cannot miss it.
    template <typename TCondition>
    void WaitUntil(std::atomic<bool>& sleeping, std::condition_variable& wake, TCondition ready) {
        if (ready())
            return;
        std::unique_lock lock(FMutex);
        sleeping = true;
        wake.wait(lock, ready);
        sleeping = false;
    }

    std::vector<TJob> FJobs; // a ring
    TWork FWork;
    // Counters of jobs ever queued, done and taken back.
    std::atomic<int64_t> FQueued = 0;
    std::atomic<int64_t> FDone = 0;
    int64_t FTaken = 0; // the caller's alone
    std::atomic<int64_t> FSkipBefore = 0;
    std::atomic<bool> FStopping = false;
    std::mutex FMutex;
    std::condition_variable FWorkerWake;
    std::condition_variable FCallerWake;
    std::atomic<bool> FWorkerSleeping = false;
    std::atomic<bool> FCallerSleeping = false;
    std::thread FWorker;
};
