#pragma once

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
template <typename TJob>
class TReadAhead {
public:
    using TWork = std::function<void(TJob& Job)>;

    TReadAhead(int capacity, TWork work) : FJobs(size_t(capacity)), FWork(std::move(work)) {
        FWorker = std::thread([this] { RunWorker(); });
    }
    ~TReadAhead() {
        {
            std::lock_guard lock(FMutex);
            FStopping = true;
        }
        FWorkerWake.notify_one();
        FWorker.join();
    }
    TReadAhead(const TReadAhead&) = delete;
    TReadAhead& operator=(const TReadAhead&) = delete;

    bool Empty() const { return FTaken == FQueued; }
    bool Full() const { return FQueued - FTaken >= int64_t(FJobs.size()); }

    // Queues a job; the queue must not be full.
    void Push(TJob job) {
        Slot(FQueued) = std::move(job);
        {
            std::lock_guard lock(FMutex);
            ++FQueued;
        }
        FWorkerWake.notify_one();
    }

    // The oldest job once its work is done; nullptr when the queue is empty, or
    // when its work is not done yet and wait is false.
    TJob* Front(bool wait) {
        if (Empty())
            return nullptr;
        std::unique_lock lock(FMutex);
        if (wait)
            FCallerWake.wait(lock, [this] { return FDone > FTaken; });
        return FDone > FTaken ? &Slot(FTaken) : nullptr;
    }

    void Pop() {
        Slot(FTaken) = TJob();
        ++FTaken;
    }

    // Drops every queued job; their work is skipped unless it has begun.
    void Clear() {
        std::unique_lock lock(FMutex);
        FSkipBefore = FQueued;
        FCallerWake.wait(lock, [this] { return FDone == FQueued; });
        lock.unlock();
        while (!Empty())
            Pop();
    }

private:
    TJob& Slot(int64_t index) { return FJobs[size_t(index % int64_t(FJobs.size()))]; }

    void RunWorker() {
        std::unique_lock lock(FMutex);
        for (;;) {
            FWorkerWake.wait(lock, [this] { return FStopping || FDone < FQueued; });
            if (FStopping)
                return;
            const int64_t index = FDone;
            if (index >= FSkipBefore) {
                lock.unlock();
                FWork(Slot(index));
                lock.lock();
            }
            FDone = index + 1;
            FCallerWake.notify_one();
        }
    }

    std::vector<TJob> FJobs; // a ring
    TWork FWork;
    std::mutex FMutex;
    std::condition_variable FWorkerWake;
    std::condition_variable FCallerWake;
    // Counters of jobs ever queued; FQueued and FDone change under FMutex.
    int64_t FQueued = 0;
    int64_t FDone = 0;
    int64_t FTaken = 0; // the caller's alone
    int64_t FSkipBefore = 0;
    bool FStopping = false;
    std::thread FWorker;
};
