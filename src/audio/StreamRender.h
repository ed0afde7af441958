#pragma once

#include <cstdint>
#include <vector>

class TAudioStream;

// Plays a stream fed by its caller (TAudioStream::TFeeding::Caller) from its start
// to its end, or for at most maxFrames, through the same render path as the output
// device, and returns what it played: interleaved stereo at the stream's output rate.
std::vector<float> RenderWhole(TAudioStream& stream, int64_t maxFrames);
