#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A first-in, first-out queue whose jobs get their work done on a worker thread
// while the caller goes on queuing: the caller takes them back, finished, in the
// order it queued them. Capacity bounds the jobs in flight, so memory stays
// flat however many jobs pass through. The work must not throw and must touch
// nothing but its job and what it owns or shares safely between threads: a
// worker held up by slow storage may outlive the queue (see the destructor).
//
// Jobs pass one by one, so the counters are atomics: a thread takes the lock
// only to sleep, and the other wakes it only when it really sleeps.
template <typename TJob> class TReadAhead {
public:
    using TWork = std::function<void(TJob& Job)>;

    TReadAhead(int capacity, TWork work) : FShared(std::make_shared<TShared>(capacity, std::move(work))) {
        FWorker = std::thread([keep = FShared] { keep->RunWorker(); });
    }
    // Never waits for work in progress: a worker in the middle of a job is left
    // to finish it on its own, with its own share of the queue.
    ~TReadAhead() {
        TShared& shared = *FShared;
        shared.Stopping = true;
        const bool busy = shared.Busy; // after Stopping: see RunWorker
        shared.WakeWorker();
        if (busy)
            FWorker.detach();
        else
            FWorker.join();
    }
    TReadAhead(const TReadAhead&) = delete;
    TReadAhead& operator=(const TReadAhead&) = delete;

    bool Empty() const { return FShared->Taken == FShared->Queued.load(std::memory_order_relaxed); }
    bool Full() const {
        return FShared->Queued.load(std::memory_order_relaxed) - FShared->Taken >=
               int64_t(FShared->Jobs.size());
    }

    // Queues a job; the queue must not be full, nor cancelled.
    void Push(TJob job) {
        TShared& shared = *FShared;
        const int64_t index = shared.Queued.load(std::memory_order_relaxed);
        shared.Slot(index) = std::move(job);
        shared.Queued.store(index + 1);
        shared.WakeWorker();
    }

    // The oldest job once its work is done, waiting for it at most maxWait;
    // nullptr when the queue is empty or the work is not done in time.
    TJob* Front(std::chrono::milliseconds maxWait) {
        TShared& shared = *FShared;
        if (Empty())
            return nullptr;
        const auto done = [&shared] { return shared.Done.load() > shared.Taken; };
        if (!shared.WaitFor(shared.CallerSleeping, shared.CallerWake, maxWait, done))
            return nullptr;
        return &shared.Slot(shared.Taken);
    }

    void Pop() {
        TShared& shared = *FShared;
        shared.Slot(shared.Taken) = TJob();
        ++shared.Taken;
    }

    // Drops every queued job without waiting: work not yet begun is skipped,
    // work in progress is finished by the worker in its own time. Nothing may be
    // queued afterwards.
    void Cancel() {
        TShared& shared = *FShared;
        shared.SkipBefore = shared.Queued.load();
        shared.Taken = shared.Queued.load();
    }

private:
    struct TShared {
        TShared(int capacity, TWork work) : Jobs(size_t(capacity)), Work(std::move(work)) {}

        TJob& Slot(int64_t index) { return Jobs[size_t(index % int64_t(Jobs.size()))]; }

        // Busy is raised before Stopping is looked at, and the destructor sets
        // Stopping before it looks at Busy: either the worker sees it must stop,
        // or the destructor sees the job in progress.
        void RunWorker() {
            for (int64_t index = 0;; ++index) {
                WaitFor(WorkerSleeping, WorkerWake, std::chrono::milliseconds::max(),
                        [this, index] { return Stopping || Queued.load() > index; });
                Busy = true;
                if (Stopping) {
                    Busy = false;
                    return;
                }
                if (index >= SkipBefore)
                    Work(Slot(index));
                Busy = false;
                Done.store(index + 1);
                if (CallerSleeping) {
                    std::lock_guard lock(Mutex);
                    CallerWake.notify_one();
                }
            }
        }

        void WakeWorker() {
            if (WorkerSleeping) {
                std::lock_guard lock(Mutex);
                WorkerWake.notify_one();
            }
        }

        // Announces the sleep before checking, so that the other thread, which
        // changes a counter before it looks for sleepers, cannot miss it.
        template <typename TCondition>
        bool WaitFor(std::atomic<bool>& sleeping, std::condition_variable& wake,
                     std::chrono::milliseconds maxWait, TCondition ready) {
            if (ready())
                return true;
            if (maxWait <= std::chrono::milliseconds::zero())
                return false;
            std::unique_lock lock(Mutex);
            sleeping = true;
            bool isReady = true;
            if (maxWait == std::chrono::milliseconds::max())
                wake.wait(lock, ready);
            else
                isReady = wake.wait_for(lock, maxWait, ready);
            sleeping = false;
            return isReady;
        }

        std::vector<TJob> Jobs; // a ring
        TWork Work;
        // Counters of jobs ever queued, done and taken back.
        std::atomic<int64_t> Queued = 0;
        std::atomic<int64_t> Done = 0;
        int64_t Taken = 0; // the caller's alone
        std::atomic<int64_t> SkipBefore = 0;
        std::atomic<bool> Stopping = false;
        std::atomic<bool> Busy = false;
        std::mutex Mutex;
        std::condition_variable WorkerWake;
        std::condition_variable CallerWake;
        std::atomic<bool> WorkerSleeping = false;
        std::atomic<bool> CallerSleeping = false;
    };

    std::shared_ptr<TShared> FShared;
    std::thread FWorker;
};
