#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

// Stands in for storage that answers only when the test lets it. A hook holds
// until its condition is met; a watchdog ends the hold after a long while, so
// that a scan which never meets the condition fails its test instead of
// hanging it. Hooks hold the gate by shared pointer: a thread held up in one
// may outlast the scan that started it.
class TStorageGate {
public:
    // In a hook: returns once condition() is true or the watchdog ran out.
    void HoldUntil(const std::function<bool()>& condition) {
        ++FEntered;
        const auto deadline = std::chrono::steady_clock::now() + Watchdog;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) {
                FTimedOut = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ++FReturned;
    }
    // Holds until the scan has pumped count times since the hold began.
    void HoldForPumps(int count) {
        const int start = FPumps;
        HoldUntil([this, start, count] { return FPumps >= start + count; });
    }
    void HoldUntilReleased() {
        HoldUntil([this] { return FReleased.load(); });
    }
    // From the scan's pump callback.
    void Pump() { ++FPumps; }
    void Release() { FReleased = true; }
    bool Released() const { return FReleased; }
    int Entered() const { return FEntered; }
    int Returned() const { return FReturned; }
    bool TimedOut() const { return FTimedOut; }

    // From the test, after Release: waits until no thread holds the gate any
    // more (the threads of a stopped scan end on their own), bounded by the watchdog.
    static void WaitUntilOnlyTheTestHoldsIt(const std::shared_ptr<TStorageGate>& gate) {
        const auto deadline = std::chrono::steady_clock::now() + Watchdog;
        while (gate.use_count() > 1 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

private:
    static constexpr std::chrono::seconds Watchdog{20};
    std::atomic<int> FEntered = 0;
    std::atomic<int> FReturned = 0;
    std::atomic<bool> FTimedOut = false;
    std::atomic<bool> FReleased = false;
    std::atomic<int> FPumps = 0;
};
