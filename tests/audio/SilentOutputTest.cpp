// The silent device stands in for a sound card, stopping included: a stopped
// output must not wake at all, and must play again when started.
#include "audio/SilentOutput.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace std::chrono_literals;

class TCountingRenderer : public TAudioRenderer {
public:
    void Render(float*, int) noexcept override { FBlocks.fetch_add(1); }
    int Blocks() const { return FBlocks.load(); }

private:
    std::atomic<int> FBlocks = 0;
};

// True once the renderer has been called more than `than` times, within a second.
bool RendersPast(const TCountingRenderer& renderer, int than) {
    for (int tries = 0; tries < 100 && renderer.Blocks() <= than; ++tries)
        std::this_thread::sleep_for(10ms);
    return renderer.Blocks() > than;
}

} // namespace

TEST(SilentOutput, AStoppedOutputRendersNothingUntilStartedAgain) {
    TCountingRenderer renderer;
    TSilentOutput output(renderer);
    ASSERT_TRUE(RendersPast(renderer, 0));

    output.SetRunning(false);
    std::this_thread::sleep_for(30ms); // a block under way ends
    const int stoppedAt = renderer.Blocks();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(renderer.Blocks(), stoppedAt);

    output.SetRunning(true);
    EXPECT_TRUE(RendersPast(renderer, stoppedAt));
}
