#pragma once

#include "rex/Rex.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

// Audio that is never silent, so that a silent stretch in a render is a gap the render
// made: a sine around a positive offset, each channel its own phase, at the bit depth.
std::vector<std::int32_t> AudibleSignal(std::uint32_t frames, int channels, std::uint32_t bitDepth = 16);

// The 16-bit values of a WAV file written by TWAVWriter (its 44-byte header skipped).
std::vector<std::int16_t> SamplesOf(const QByteArray& wav);

// Checks the 44-byte header of a 16-bit WAV file holding `values` sample values.
void ExpectWavHeader(const QByteArray& wav, std::uint16_t channels, std::uint32_t rate, std::uint32_t values);

// Where a render should hold which audio: count frames from frame `to` of the render are
// frames from `from` of the loop's audio, scaled by gain / 1200 and to 16 bits (within 1 LSB).
struct TExpectedRun {
    std::size_t From = 0, To = 0, Count = 0;
};
void ExpectPlays(const std::vector<std::int16_t>& rendered, const std::vector<std::int32_t>& audio,
                 int channels, std::uint32_t bitDepth, const TExpectedRun& run, double gain = 1000);
void ExpectSilent(const std::vector<std::int16_t>& rendered, int channels, std::size_t from,
                  std::size_t count);

// Every field of the information record.
void ExpectInfo(const TREXInfo& actual, const TREXInfo& expected);

// Loop files written into a temporary folder and rendered through TRex, as the preview does.
class RexFileTest : public ::testing::Test {
protected:
    QString Write(const QString& name, const QByteArray& bytes);
    // Renders the file into a WAV file and returns that file's bytes.
    QByteArray Render(const QString& path);
    // Reading the file and rendering it both raise the ERex of the code, with its text.
    void ExpectRexError(const QString& path, int code);

    QTemporaryDir FDir;
    TRex FRex;
};
