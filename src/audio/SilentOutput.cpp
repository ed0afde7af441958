/*
 * Stands in for a sound card with a thread that renders 10 ms blocks into a scratch buffer and
 * sleeps until each block's deadline. SetRunning and the destructor change the flags under
 * FStateLock and wake the thread. The thread waits while stopped and exits once stopping is set.
 * The thread starts running in the constructor.
 */
#include "audio/SilentOutput.h"

#include <chrono>

namespace {
constexpr int BlocksPerSecond = 100; // 10 ms blocks, as a sound card's period
}

TSilentOutput::TSilentOutput(TAudioRenderer& renderer, int sampleRate)
    : FRenderer(renderer), FSampleRate(sampleRate), FBuffer(size_t(sampleRate / BlocksPerSecond) * Channels) {
    FThread = std::thread(&TSilentOutput::Run, this);
}

TSilentOutput::~TSilentOutput() {
    {
        const std::lock_guard lock(FStateLock);
        FStopping = true;
    }
    // Setting the flag under the lock before notifying means the wake-up cannot fall between the
    // thread's check and its wait. The join then waits for the block in progress to finish.
    FStateChanged.notify_one();
    FThread.join();
}

void TSilentOutput::SetRunning(bool running) {
    {
        const std::lock_guard lock(FStateLock);
        FRunning = running;
    }
    FStateChanged.notify_one();
}

bool TSilentOutput::WaitWhileStopped() {
    std::unique_lock lock(FStateLock);
    FStateChanged.wait(lock, [this] { return FRunning || FStopping; });
    return !FStopping;
}

bool TSilentOutput::Running() const {
    return FRunning && !FStopping;
}

void TSilentOutput::Run() {
    using Clock = std::chrono::steady_clock;
    const int frames = FSampleRate / BlocksPerSecond;
    // Each resume restarts the clock, so time spent stopped is not caught up with a burst of
    // blocks. Block n is due at start plus n × 10 000 µs, e.g. block 3 at 30 ms, however long
    // Render took.
    while (WaitWhileStopped()) {
        // Deadlines advance by exact block lengths so that time does not drift.
        const auto start = Clock::now();
        int64_t blocks = 0;
        while (Running()) {
            FRenderer.Render(FBuffer.data(), frames);
            ++blocks;
            std::this_thread::sleep_until(start +
                                          std::chrono::microseconds(blocks * 1000000 / BlocksPerSecond));
        }
    }
}
