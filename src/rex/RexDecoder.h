#pragma once

#include "rex/RexBytes.h"

#include <cstdint>
#include <vector>

// Decodes the compressed audio of a REX2 file (the SDAT payload): a lossless
// predictive code shared by all channels. Returns frames × channels samples,
// interleaved, as integers of the given bit depth (8, 16, 24 or 32). Missing bits read
// as zeros, but a stream that runs out well before its last frame raises "corrupt";
// the decoder never reads outside the payload and always ends.
std::vector<std::int32_t> DecodeRexAudio(TRexBytes sdat, std::uint32_t channels, std::uint64_t frames,
                                         std::uint32_t bitDepth);

// Converts big-endian signed PCM (as stored in AIFF) to the same form.
std::vector<std::int32_t> DecodePcmBigEndian(TRexBytes pcm, std::uint32_t channels, std::uint64_t frames,
                                             std::uint32_t bitDepth);
