// crateon-preview-render run as a program: what the preview plays for a file, written
// as a WAV file, and a message with exit code 1 for what it cannot play.
#include "support/AudioFiles.h"
#include "support/RexFiles.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <vector>

namespace {

struct TRun {
    int ExitCode = -1;
    QString Errors;
};

// Starts the render program at the path the build defines and waits up to 60 seconds; a longer
// wait only records a failure, and the exit code and standard error are read either way.
TRun RenderPreview(const QStringList& arguments) {
    QProcess program;
    program.start(QStringLiteral(CRATEON_PREVIEW_RENDER_PROGRAM), arguments);
    EXPECT_TRUE(program.waitForFinished(60000));
    return {program.exitCode(), QString::fromUtf8(program.readAllStandardError())};
}

struct TWav {
    int Rate = 0;
    std::vector<float> Stereo;
};

// Reads the rendered file with libsndfile into interleaved floats; a file that cannot be opened
// gives rate 0 and no samples, so the size checks fail rather than reading anything.
TWav ReadWav(const QString& path) {
    SF_INFO info = {};
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file)
        return {};
    // One float per channel per frame: 88200 stereo frames make 176400 values.
    TWav wav{info.samplerate, std::vector<float>(size_t(info.frames * info.channels))};
    sf_readf_float(file, wav.Stereo.data(), info.frames);
    sf_close(file);
    return wav;
}

} // namespace

// Two seconds of stereo sines at 44100 Hz are rendered with a level of -24 LUFS asked for.
TEST(PreviewRenderCommand, WritesALoudSampleAtTheLevelAsked) {
    QTemporaryDir dir;
    const QString sample = dir.filePath(QStringLiteral("loud.wav"));
    WriteSoundFile(sample, SF_FORMAT_WAV | SF_FORMAT_PCM_16, {44100, 2, 88200, 0.9});
    const QString out = dir.filePath(QStringLiteral("out.wav"));
    const TRun run = RenderPreview({sample, out, QStringLiteral("--level"), QStringLiteral("-24")});
    ASSERT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
    const TWav wav = ReadWav(out);
    EXPECT_EQ(wav.Rate, 44100);
    // Levelling must keep both the rate and the length: 88200 frames × 2 channels.
    EXPECT_EQ(wav.Stereo.size(), 88200u * 2);
    // Sines at 0.9 measure about -1.5 LUFS: 22.5 dB down at -24 LUFS.
    EXPECT_NEAR(Peak(wav.Stereo), 0.9 * std::pow(10, -22.5 / 20), 0.01);
}

// A REX loop is rendered from its slices at the tempo: one bar at 60 BPM is four seconds.
TEST(PreviewRenderCommand, RendersAREXLoopAtTheSongTempo) {
    // The two-second REX2 loop from the test support is played at 60 BPM, so the result should be
    // twice its length.
    QTemporaryDir dir;
    const QString loop = dir.filePath(QStringLiteral("loop.rx2"));
    WriteWholeFile(loop, TwoSecondRex2Loop());
    const QString out = dir.filePath(QStringLiteral("out.wav"));
    const TRun run = RenderPreview({loop, out, QStringLiteral("--tempo"), QStringLiteral("60")});
    ASSERT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
    // Four seconds × 44100 frames × 2 channels = 352800 values.
    EXPECT_EQ(ReadWav(out).Stereo.size(), 4u * 44100 * 2);
}

TEST(PreviewRenderCommand, WhatItCannotPlayIsToldWithExitCodeOne) {
    QTemporaryDir dir;
    const QString noise = dir.filePath(QStringLiteral("noise.wav"));
    WriteWholeFile(noise, QByteArray(5000, 'x'));
    const QString out = dir.filePath(QStringLiteral("out.wav"));
    // The four runs are unreadable bytes, an input that does not exist, a key the program rejects
    // and a tempo of 1000; each must end with exit code 1 and a message that starts with the
    // program's name.
    for (const QStringList& arguments :
         {QStringList{noise, out}, QStringList{dir.filePath(QStringLiteral("missing.wav")), out},
          QStringList{noise, out, QStringLiteral("--key"), QStringLiteral("H dorian")},
          QStringList{noise, out, QStringLiteral("--tempo"), QStringLiteral("1000")}}) {
        const TRun run = RenderPreview(arguments);
        EXPECT_EQ(run.ExitCode, 1) << arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(run.Errors.startsWith(QStringLiteral("crateon-preview-render: ")))
            << run.Errors.toStdString();
    }
    // None of the failing runs may leave an output file behind.
    EXPECT_FALSE(QFile::exists(out));
}
