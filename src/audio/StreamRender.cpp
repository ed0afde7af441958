/*
 * Drives a stream block by block as the output device would: it feeds ahead, renders 512 frames
 * with a clock advanced by the block size, and appends what came out until playing stops or
 * maxFrames is reached.
 */
#include "audio/StreamRender.h"

#include "audio/AudioStream.h"

namespace {

constexpr int BlockFrames = 512;

} // namespace

std::vector<float> RenderWhole(TAudioStream& stream, int64_t maxFrames) {
    std::vector<float> played;
    std::vector<float> block(size_t(BlockFrames) * 2);
    uint64_t clock = 0;
    stream.Play(true);
    while (stream.State() == TAudioStream::TState::Playing && int64_t(played.size() / 2) < maxFrames) {
        stream.FeedAhead(BlockFrames);
        const int frames = stream.Render(block.data(), BlockFrames, 1.0f, clock);
        clock += BlockFrames;
        if (frames == 0 && stream.State() == TAudioStream::TState::Playing)
            break; // nothing more to feed: an unreadable rest of the file
        played.insert(played.end(), block.begin(), block.begin() + 2 * frames);
    }
    // The last block can overshoot maxFrames by up to 511 frames; this trims to exactly maxFrames.
    played.resize(size_t(std::min<int64_t>(int64_t(played.size() / 2), maxFrames)) * 2);
    return played;
}
