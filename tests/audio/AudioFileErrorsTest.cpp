#include "audio/AudioDecoders.h"
#include "audio/AudioEngine.h"
#include "audio/FFmpegDecoder.h"
#include "audio/SndFileDecoder.h"

#include "support/AudioFiles.h"
#include "support/FileEvents.h"
#include "support/TestPaths.h"
#include "support/Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

const QString FileOpenText =
    QStringLiteral("BASS_ERROR_FILEOPEN - A problem occurred attempting to open the file");
const QString FileFormText =
    QStringLiteral("BASS_ERROR_FILEFORM - The format of this file is unsupported or the file may be corrupt");

struct BadFilesFixture : ::testing::Test {
    QTemporaryDir dir;
    TAudioEngine audio;

    QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

    // The message of the failed open, or "(opened)" with the duration when it worked.
    QString OpenResult(const QString& path, bool forPlaying = false) {
        try {
            audio.Open(path, forPlaying);
            return QStringLiteral("(opened)");
        } catch (const EAudioEngine& e) {
            EXPECT_TRUE(audio.FileName().isEmpty());
            return e.Message();
        }
    }

    QByteArray Truncated(const char* name, int format, qsizetype keep) {
        WriteSoundFile(Path(name), format, {44100, 2, 44100});
        QByteArray bytes = ReadWholeFile(Path(name));
        bytes.truncate(keep < 0 ? bytes.size() / 2 : keep);
        WriteWholeFile(Path(name), bytes);
        return bytes;
    }
};

QString CreationError(const QString& path, const QString& text) {
    return QStringLiteral("Error creating stream from file '") + path + QStringLiteral("' [") + text +
           QLatin1Char(']');
}

} // namespace

TEST_F(BadFilesFixture, MissingFileNamesTheFileAndTheReason) {
    const QString path = Path("missing 'quoted' ü.wav");
    EXPECT_EQ(OpenResult(path), CreationError(path, FileOpenText));
}

TEST_F(BadFilesFixture, FilesThatAreNotAudio) {
    WriteWholeFile(Path("empty.wav"), {});
    QByteArray noise(4096, 0);
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + 13) % 251);
    WriteWholeFile(Path("noise.wav"), noise);
    WriteWholeFile(Path("noise.mp3"), noise.left(200));
    ASSERT_TRUE(QDir().mkpath(Path("folder.wav")));
    ASSERT_EQ(::mkfifo(Path("pipe.wav").toUtf8().constData(), 0600), 0);
    struct TCase {
        QString Path;
        QString Text;
    } cases[] = {
        {Path("empty.wav"), FileFormText},
        {Path("noise.wav"), FileFormText},
        {Path("folder.wav"), FileOpenText},
        {Path("pipe.wav"), FileOpenText}, // never opened: a FIFO would block
        {QStringLiteral("/dev/zero"), FileOpenText},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(OpenResult(c.Path), CreationError(c.Path, c.Text));
    // Whatever a decoder makes of a few random bytes, it must not crash or hang.
    OpenResult(Path("noise.mp3"));
}

TEST_F(BadFilesFixture, DamagedFilesOpenWithWhatCanBeDecodedOrFail) {
    WriteSoundFile(Path("header-only.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, {44100, 2, 0});
    EXPECT_EQ(OpenResult(Path("header-only.wav")), QStringLiteral("(opened)"));
    EXPECT_EQ(audio.StreamInfo().Duration, 0u);
    EXPECT_EQ(audio.Position(), 0.0f);

    // The data chunk claims a second, the file holds half of it.
    Truncated("short.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, -1);
    EXPECT_EQ(OpenResult(Path("short.wav")), QStringLiteral("(opened)"));
    EXPECT_NEAR(int(audio.StreamInfo().Duration), 500, 2);

    for (const auto& [name, format] : {std::pair{"cut.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
                                       std::pair{"cut.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
                                       std::pair{"cut.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III}}) {
        for (qsizetype keep : {qsizetype(-1), qsizetype(60)}) {
            Truncated(name, format, keep);
            const QString result = OpenResult(Path(name), true);
            if (result != QStringLiteral("(opened)")) {
                EXPECT_TRUE(result.startsWith(QStringLiteral("Error creating stream from file '"))) << name;
                continue;
            }
            // What can be decoded plays; the damaged rest ends the stream.
            audio.Play(true);
            QTest::qWait(60);
            audio.Close();
        }
    }
}

TEST_F(BadFilesFixture, UnreadableFile) {
    WriteSoundFile(Path("locked.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, {});
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                          QFileDevice::ExeOther);
    QFile::setPermissions(Path("locked.wav"), QFileDevice::WriteOwner);
    const TUnprivilegedFileAccess unprivileged;
    EXPECT_EQ(OpenResult(Path("locked.wav")), CreationError(Path("locked.wav"), FileOpenText));
}

TEST_F(BadFilesFixture, StreamErrorsWithoutOrWithTheWrongStream) {
    try {
        audio.StreamInfo();
        ADD_FAILURE();
    } catch (const EAudioEngine& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Stream not open"));
    }
    WriteSoundFile(Path("a.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, {});
    audio.Open(Path("a.wav"), false);
    try {
        audio.Play(true);
        ADD_FAILURE();
    } catch (const EAudioEngine& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral(
                      "Error playing stream [BASS_ERROR_DECODE - The channel is a \"decoding channel\"]"));
    }
    // The file went away after it was opened: its size can no longer be read.
    QFile::remove(Path("a.wav"));
    EXPECT_THROW(audio.StreamInfo(), EInOutError);
}

// FFmpeg reads the descriptor that passed the regular-file check: opening the
// name again could meet a FIFO or a device put there in the meantime.
TEST_F(BadFilesFixture, FFmpegReadsTheCheckedFileWithoutOpeningItAgain) {
    WriteEncodedFile(Path("tone.wma"), {"asf", "wmav2"}, {});
    WriteEncodedFile(Path("tone.mp3"), {"mp3", "libmp3lame"}, {}); // its length is counted too
    for (const char* name : {"tone.wma", "tone.mp3"}) {
        TFileEvents opens(Path(name), TFileEvents::TKind::Opens);
        const std::unique_ptr<TAudioDecoder> decoder = TFFmpegDecoderFactory().Open(Path(name));
        EXPECT_GT(decoder->LengthInFrames(), 0) << name;
        EXPECT_EQ(opens.Take(), 1) << name;
    }
}

namespace {

QString OpenError(const QString& path) {
    try {
        TSndFileDecoderFactory().Open(path);
        return QStringLiteral("(opened)");
    } catch (const EAudioDecodeError& e) {
        return QString::number(int(e.Error())) + QLatin1Char(' ') + e.Message();
    }
}

} // namespace

// libsndfile keeps a failed open's error in one code for the whole process:
// opens on other threads must not change what a file is reported to be.
TEST_F(BadFilesFixture, ConcurrentOpensReportEachFileItsOwnError) {
    QByteArray noise(4096, 0);
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + 13) % 251);
    WriteWholeFile(Path("noise.wav"), noise);
    WriteWholeFile(Path("no-chunks.wav"), QByteArray("RIFF\x04\0\0\0WAVE", 12));
    WriteSoundFile(Path("good.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, {});
    const QString files[] = {Path("noise.wav"), Path("no-chunks.wav"), Path("good.wav")};
    QString expected[std::size(files)];
    for (size_t i = 0; i < std::size(files); ++i)
        expected[i] = OpenError(files[i]);
    ASSERT_NE(expected[0], expected[1]);

    std::atomic<int> wrong = 0;
    std::vector<std::thread> threads;
    for (size_t t = 0; t < std::size(files); ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i)
                if (OpenError(files[t]) != expected[t])
                    ++wrong;
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, 0);
}

namespace {

// The length of the MPEG-1 Layer III frame whose header starts at bytes, 0 when it is none.
int Mp3FrameLength(const unsigned char* bytes) {
    static const int Kilobits[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static const int Rates[] = {44100, 48000, 32000, 0};
    if (bytes[0] != 0xFF || (bytes[1] & 0xFE) != 0xFA)
        return 0;
    const int kilobits = Kilobits[bytes[2] >> 4];
    const int rate = Rates[(bytes[2] >> 2) & 3];
    return kilobits && rate ? 144000 * kilobits / rate + ((bytes[2] >> 1) & 1) : 0;
}

// A stereo MP3 in which the channel-mode bits of some frames say mono, as one
// flipped bit leaves them.
QByteArray StereoMp3WithMonoFrames(const QString& path) {
    WriteEncodedFile(path, {"mp3", "libmp3lame", -1, "write_xing=0:id3v2_version=0"}, {44100, 2, 44100});
    QByteArray bytes = ReadWholeFile(path);
    auto* data = reinterpret_cast<unsigned char*>(bytes.data());
    int frame = 0;
    for (qsizetype at = 0; at + 4 <= bytes.size(); ++frame) {
        const int length = Mp3FrameLength(data + at);
        if (length == 0)
            break;
        if (frame >= 10 && frame % 7 == 3)
            data[at + 3] |= 0xC0;
        at += length;
    }
    EXPECT_GT(frame, 30);
    return bytes;
}

} // namespace

// Every frame is converted from its own shape: a converter made for the stream's
// first frames must never read planes a later frame does not have.
TEST_F(BadFilesFixture, FramesThatChangeShapeMidStreamAreDecodedOrSkipped) {
    WriteWholeFile(Path("flipped.mp3"), StereoMp3WithMonoFrames(Path("flipped.mp3")));
    WriteEncodedFile(Path("stereo.mp3"), {"mp3", "libmp3lame", -1, "id3v2_version=0"}, {44100, 2, 22050});
    WriteEncodedFile(Path("mono.mp3"), {"mp3", "libmp3lame", -1, "id3v2_version=0"}, {44100, 1, 22050});
    WriteEncodedFile(Path("mono-32k.mp3"), {"mp3", "libmp3lame", -1, "id3v2_version=0"}, {32000, 1, 16000});
    WriteWholeFile(Path("spliced.mp3"), ReadWholeFile(Path("stereo.mp3")) + ReadWholeFile(Path("mono.mp3")) +
                                            ReadWholeFile(Path("mono-32k.mp3")) +
                                            ReadWholeFile(Path("stereo.mp3")));
    for (const char* name : {"flipped.mp3", "spliced.mp3"}) {
        SCOPED_TRACE(name);
        const std::unique_ptr<TAudioDecoder> decoder = TFFmpegDecoderFactory().Open(Path(name));
        // Whatever shape the stream is opened with, it keeps it to the end.
        const int channels = decoder->Channels();
        const int rate = decoder->SampleRate();
        ASSERT_GT(channels, 0);
        std::vector<float> block(4096 * size_t(channels));
        int64_t total = 0;
        for (int64_t got; (got = decoder->Read(block.data(), 4096)) > 0;)
            total += got;
        EXPECT_EQ(std::pair(decoder->Channels(), decoder->SampleRate()), std::pair(channels, rate));
        EXPECT_EQ(total, decoder->LengthInFrames());
        EXPECT_GT(total, rate * 9 / 10) << "most of the second of sound is there";
        EXPECT_TRUE(decoder->Seek(20000));
        EXPECT_GT(decoder->Read(block.data(), 4096), 0);
        // The preview's path: the engine opens it for playing and plays it through.
        EXPECT_EQ(OpenResult(Path(name), true), QStringLiteral("(opened)"));
        audio.Play(true);
        QTest::qWait(50);
        audio.Close();
    }
}

// Each input the decoder fuzz target kept opens with a result or a decoding error,
// through every decoder, and whatever opens decodes to its end.
TEST(DamagedAudio, FuzzFindingsOpenOrFailCleanly) {
    TAudioDecoders decoders;
    decoders.Add(std::make_unique<TSndFileDecoderFactory>());
    decoders.Add(std::make_unique<TFFmpegDecoderFactory>());
    const QFileInfoList inputs =
        QDir(QStringLiteral(CRATEON_DAMAGED_AUDIO_DIR)).entryInfoList({QStringLiteral("*.*")}, QDir::Files);
    ASSERT_FALSE(inputs.isEmpty());
    for (const QFileInfo& input : inputs) {
        SCOPED_TRACE(input.fileName().toStdString());
        try {
            const std::unique_ptr<TAudioDecoder> decoder = decoders.Open(input.filePath());
            std::vector<float> block(size_t(1024) * size_t(decoder->Channels()));
            for (int blocks = 0; blocks < 10000 && decoder->Read(block.data(), 1024) > 0; ++blocks) {
            }
        } catch (const EAudioDecodeError&) {
        }
    }
}
