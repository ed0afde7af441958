/*
 * Keeps one process-wide count of live tokens under a mutex: making a token adds one, and
 * destroying a held one subtracts one and wakes every waiter.
 */
#include "core/DetachedWork.h"

#include <condition_variable>
#include <mutex>

namespace {

struct TCounter {
    std::mutex Mutex;
    std::condition_variable Changed;
    int Running = 0;
};

// Never destroyed: a thread may end after static objects are gone.
TCounter& Counter() {
    static auto* counter = new TCounter;
    return *counter;
}

} // namespace

TDetachedWork::TToken::TToken() {
    const std::lock_guard lock(Counter().Mutex);
    ++Counter().Running;
}

TDetachedWork::TToken::TToken(TToken&& other) noexcept : FHeld(other.FHeld) {
    // Clearing the source makes its destructor skip the decrement, so a moved token counts once.
    other.FHeld = false;
}

TDetachedWork::TToken::~TToken() {
    if (!FHeld)
        return;
    {
        const std::lock_guard lock(Counter().Mutex);
        --Counter().Running;
    }
    Counter().Changed.notify_all();
}

int TDetachedWork::Running() {
    const std::lock_guard lock(Counter().Mutex);
    return Counter().Running;
}

bool TDetachedWork::WaitAll(std::chrono::milliseconds timeout) {
    std::unique_lock lock(Counter().Mutex);
    // With a predicate, wait_for returns the predicate's final value, so false means some thread
    // was still counted at the timeout.
    return Counter().Changed.wait_for(lock, timeout, [] { return Counter().Running == 0; });
}
