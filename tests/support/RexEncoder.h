#pragma once

#include <QByteArray>
#include <cstdint>
#include <vector>

// Encodes audio as a REX2 file stores it in SDAT: the lossless predictive code the loop
// reader decodes, written from the format's description so that a file made with it
// decodes to exactly the samples given. samples holds frames × channels values (1 or 2
// channels), interleaved, within the range of the loop's bit depth. The stream ends with
// zero bits up to a whole 32-bit word.
QByteArray EncodeRex2Audio(const std::vector<std::int32_t>& samples, int channels);
