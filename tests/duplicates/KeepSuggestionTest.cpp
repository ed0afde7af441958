#include "SoundFixtures.h"

#include "analysis/MonoResampler.h"
#include "duplicates/FileExamination.h"
#include "duplicates/KeepSuggestion.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>
#include <sndfile.h>

using namespace SoundFixtures;

namespace {

constexpr int Wav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;

// A little noise over the whole band, as a microphone's: a recording made at 48
// kHz carries it past 22.05 kHz, where a resample from 44.1 kHz has nothing.
std::vector<float> WithBroadbandNoise(std::vector<float> sound) {
    std::mt19937 random(9);
    std::normal_distribution<float> noise(0, 0.02f);
    for (float& x : sound)
        x += noise(random);
    return sound;
}

void WriteAged(const QString& path, const std::vector<float>& sound, int rate, int daysOld) {
    Write(path, sound, Wav16, 1, rate);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        file.setFileTime(QDateTime::currentDateTime().addDays(-daysOld), QFileDevice::FileModificationTime));
}

// Two lossless 16-bit copies of one sound at 44.1 and 48 kHz: the higher rate
// wins only where it carries something the lower lacks; else the older is kept,
// which a resample never is.
TEST(KeepSuggestion, AHigherRateWinsOnlyWhereItCarriesMore) {
    struct TCase {
        const char* What;
        std::vector<float> At44k;
        std::vector<float> At48k;
        bool Spectra;
        const char* Kept;
    };
    const std::vector<float> snare = Hit({});
    const std::vector<float> recorded48k = WithBroadbandNoise(ResampleMono(snare, Rate, 48000));
    const TCase cases[] = {
        {"48 kHz resampled up from the 44.1 kHz original", snare, ResampleMono(snare, Rate, 48000), true,
         "44k.wav"},
        {"a 48 kHz recording, newer than its 44.1 kHz resample", ResampleMono(recorded48k, 48000, Rate),
         recorded48k, true, "48k.wav"},
        {"the same without spectra (files no longer readable)", ResampleMono(recorded48k, 48000, Rate),
         recorded48k, false, "44k.wav"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        const QTemporaryDir folder;
        const QString at44k = folder.filePath(QStringLiteral("44k.wav"));
        const QString at48k = folder.filePath(QStringLiteral("48k.wav"));
        WriteAged(at44k, c.At44k, Rate, 2);
        WriteAged(at48k, c.At48k, 48000, 1);
        // The 48 kHz file first, so that the order does not decide.
        const std::vector<TDuplicateFile> files = {ExamineFile(at48k), ExamineFile(at44k)};
        int spectraRead = 0;
        const size_t kept = SuggestKeep(files, {0, 1}, [&](size_t index) {
            ++spectraRead;
            return c.Spectra ? PowerSpectrumOf(files[index].Path) : nullptr;
        });
        EXPECT_EQ(QFileInfo(files[kept].Path).fileName(), QString::fromUtf8(c.Kept));
        EXPECT_EQ(spectraRead, 1); // only the file above the lowest rate
    }
}

} // namespace
