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
    FStopping = true;
    FThread.join();
}

void TSilentOutput::Run() {
    using Clock = std::chrono::steady_clock;
    const int frames = FSampleRate / BlocksPerSecond;
    // Deadlines advance by exact block lengths so that time does not drift.
    auto deadline = Clock::now();
    int64_t blocks = 0;
    const auto start = deadline;
    while (!FStopping.load(std::memory_order_relaxed)) {
        FRenderer.Render(FBuffer.data(), frames);
        ++blocks;
        deadline = start + std::chrono::microseconds(blocks * 1000000 / BlocksPerSecond);
        std::this_thread::sleep_until(deadline);
    }
}
