#include "audio/SndFileDecoder.h"

#include "support/AudioFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sndfile.h>

namespace {

// Every frame of a file as libsndfile reads it from its own file handle.
std::vector<float> ReferenceFrames(const QString& path, int channels) {
    SF_INFO info = {};
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    EXPECT_NE(file, nullptr);
    std::vector<float> frames(size_t(info.frames * channels));
    EXPECT_EQ(sf_readf_float(file, frames.data(), info.frames), info.frames);
    sf_close(file);
    return frames;
}

// A hundred frames from frame on, as libsndfile reads them after its own seek.
std::vector<float> ReferenceAfterSeek(const QString& path, int64_t frame) {
    SF_INFO info = {};
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    std::vector<float> frames(size_t(100 * info.channels));
    EXPECT_EQ(sf_seek(file, frame, SEEK_SET), frame);
    EXPECT_EQ(sf_readf_float(file, frames.data(), 100), 100);
    sf_close(file);
    return frames;
}

} // namespace

// The decoder reads through a buffer of its own: reads of every size, across its
// edges and after seeks, must give exactly what libsndfile reads from the file.
TEST(SndFileDecoder, ReadsAndSeeksLikeLibsndfileItself) {
    QTemporaryDir dir;
    const struct {
        const char* Name;
        int Format;
    } formats[] = {
        {"pcm16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
        {"pcm24.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24},
        {"lossless.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
        {"vorbis.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
    };
    const int64_t readSizes[] = {1, 37, 4096, 20000, 333};
    for (const auto& format : formats) {
        SCOPED_TRACE(format.Name);
        const QString path = dir.filePath(QString::fromLatin1(format.Name));
        WriteSoundFile(path, format.Format, {44100, 2, 3 * 44100}); // far more than one buffer
        const std::vector<float> reference = ReferenceFrames(path, 2);
        const int64_t frames = int64_t(reference.size() / 2);
        const std::unique_ptr<TAudioDecoder> decoder = TSndFileDecoderFactory().Open(path);
        ASSERT_EQ(decoder->LengthInFrames(), frames);

        std::vector<float> decoded;
        std::vector<float> block(20000 * 2);
        for (size_t i = 0;; ++i) {
            const int64_t got = decoder->Read(block.data(), readSizes[i % std::size(readSizes)]);
            if (got == 0)
                break;
            decoded.insert(decoded.end(), block.begin(), block.begin() + got * 2);
        }
        EXPECT_TRUE(decoded == reference);

        for (const int64_t frame : {frames / 2, int64_t(7), frames - 100, int64_t(0)}) {
            ASSERT_TRUE(decoder->Seek(frame));
            ASSERT_EQ(decoder->Read(block.data(), 100), 100);
            const std::vector<float> expected = ReferenceAfterSeek(path, frame);
            EXPECT_TRUE(std::equal(expected.begin(), expected.end(), block.begin()))
                << "after a seek to " << frame;
        }
    }
}
