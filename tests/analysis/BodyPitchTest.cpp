#include "analysis/BodyPitch.h"
#include "analysis/MonoResampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

struct TPartial {
    double Hz;
    double Amplitude;
};

// A steady sum of sine partials at AnalysisRate, long enough to fill the frames read.
std::vector<float> Partials(const std::vector<TPartial>& partials) {
    std::vector<float> mono(size_t(AnalysisRate / 2));
    for (size_t i = 0; i < mono.size(); ++i)
        for (const TPartial& p : partials)
            mono[i] += float(p.Amplitude * std::sin(2 * std::numbers::pi * p.Hz * double(i) / AnalysisRate));
    return mono;
}

struct TBodyCase {
    const char* Name;
    std::vector<TPartial> Partials;
    double BodyHz; // 0: nothing sounds between 30 Hz and 1 kHz
};

// The body is the lowest partial that is not far below the strongest, found between
// bins; a strong overtone does not hide the fundamental, a faint rumble under a tom does
// not count, and neither does anything below 30 Hz or above 1 kHz.
TEST(BodyPitch, TheLowestStrongPartialBetween30HzAnd1kHz) {
    const TBodyCase cases[] = {
        {"kick's sine", {{55, 0.5}}, 55},
        {"tom's sine", {{180, 0.5}}, 180},
        {"overtone three times as loud as the fundamental", {{60, 0.15}, {120, 0.45}}, 60},
        {"rumble 20 dB under the tom", {{40, 0.05}, {150, 0.5}}, 150},
        {"sub-sonic hum and a high ring only", {{20, 0.5}, {3000, 0.5}}, 0},
    };
    for (const TBodyCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TSpectralFrames frames = AnalyseSpectra(Partials(c.Partials));
        const double log2Hz = BodyLog2Hz(frames, 4, 16);
        if (c.BodyHz == 0)
            EXPECT_EQ(log2Hz, 0);
        else
            // Bins are 21.5 Hz wide: a low partial three bins under a louder one is
            // drawn a little towards it, well within what tells a kick from a tom.
            EXPECT_NEAR(std::exp2(log2Hz), c.BodyHz, c.BodyHz * 0.06);
    }
}

TEST(BodyPitch, SilenceHasNoBody) {
    const TSpectralFrames frames = AnalyseSpectra(std::vector<float>(AnalysisRate / 2, 0.0f));
    EXPECT_EQ(BodyLog2Hz(frames, 4, 16), 0);
    EXPECT_EQ(BodyLog2Hz(frames, 300, 400), 0); // past the frames kept
}

} // namespace
