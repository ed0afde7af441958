/*
 * Exercises TAudioEngine on generated files. The tests cover the stream information of each
 * format, lengths of files whose headers understate them, the exact length of Ogg Vorbis, the
 * file-extension masks, the volume limit, the fallback to the silent device, and error texts.
 * WriteSoundFile writes files through libsndfile and WriteEncodedFile through FFmpeg, both into
 * the fixture's temporary folder. Each case opens a file, checks it and closes it, so the next
 * case starts with no stream.
 */
#include "audio/AudioEngine.h"
#include "audio/AudioDecoders.h"
#include "audio/AudioErrors.h"

#include "support/AudioFiles.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sndfile.h>

namespace {

// One engine serves every case of a test, so each case closes its stream before the next one
// opens.
struct EngineFixture : ::testing::Test {
    QTemporaryDir dir;
    TAudioEngine audio;

    QString Path(const QString& name) const { return dir.filePath(name); }
};

struct TInfoCase {
    const char* Name;
    int Format;        // libsndfile format, or 0 for an FFmpeg-written file
    const char* Muxer; // FFmpeg muxer and encoder
    const char* Encoder;
    TTestSignal Signal;
    int Bits;
    int DurationTolerance; // milliseconds; 0 = exact
};

} // namespace

TEST_F(EngineFixture, StreamInformationOfEachFormat) {
    // Formats without a fixed sample size expect 0 bits. The lossy and ADPCM cases allow a
    // duration tolerance in milliseconds.
    const TInfoCase cases[] = {
        {"u8.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, nullptr, nullptr, {22050, 1, 22050}, 8, 0},
        {"s16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, nullptr, nullptr, {44100, 2, 66150}, 16, 0},
        {"s24.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, nullptr, nullptr, {48000, 2, 24000}, 24, 0},
        {"s32.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_32, nullptr, nullptr, {96000, 1, 9600}, 32, 0},
        {"float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, nullptr, nullptr, {44100, 2, 4410}, 32, 0},
        {"six.wav", SF_FORMAT_WAVEX | SF_FORMAT_PCM_24, nullptr, nullptr, {48000, 6, 48000}, 24, 0},
        {"s16.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, nullptr, nullptr, {44100, 2, 44100}, 16, 0},
        {"s24.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, nullptr, nullptr, {96000, 2, 192000}, 24, 0},
        {"vorbis.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, nullptr, nullptr, {44100, 2, 88200}, 0, 0},
        {"tone.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, nullptr, nullptr, {44100, 2, 88200}, 0, 1},
        // The bit depth the container states for companded and ADPCM data.
        {"ulaw.wav", SF_FORMAT_WAV | SF_FORMAT_ULAW, nullptr, nullptr, {8000, 1, 8000}, 8, 0},
        {"alaw.wav", SF_FORMAT_WAV | SF_FORMAT_ALAW, nullptr, nullptr, {8000, 1, 8000}, 8, 0},
        {"ima.wav", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, nullptr, nullptr, {22050, 2, 22050}, 4, 50},
        {"ms.wav", SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM, nullptr, nullptr, {22050, 2, 22050}, 4, 50},
        {"tone.wma", 0, "asf", "wmav2", {44100, 2, 88200}, 0, 60},
        {"tone.m4a", 0, "ipod", "aac", {44100, 2, 88200}, 0, 60},
    };
    for (const TInfoCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = Path(QString::fromUtf8(c.Name));
        // A zero Format selects the FFmpeg writer with the case's Muxer and Encoder.
        if (c.Format)
            WriteSoundFile(path, c.Format, c.Signal);
        else
            WriteEncodedFile(path, {c.Muxer, c.Encoder}, c.Signal);
        audio.Open(path, false);
        const TStreamInfo info = audio.StreamInfo();
        EXPECT_EQ(info.SampleRate, quint32(c.Signal.SampleRate));
        EXPECT_EQ(info.Channels, quint16(c.Signal.Channels));
        EXPECT_EQ(info.BitsPerSample, quint16(c.Bits));
        // The reported size must equal the size of the file on disk.
        EXPECT_EQ(info.FileSize, quint64(QFile(path).size()));
        // Integer division truncates: s16.wav gives 66150 * 1000 / 44100 = 1500 ms, and s32.wav
        // gives 9600 * 1000 / 96000 = 100 ms.
        const int expectedMs = int(c.Signal.Frames * 1000 / c.Signal.SampleRate);
        EXPECT_NEAR(int(info.Duration), expectedMs, c.DurationTolerance);
        audio.Close();
        // Close clears the file name.
        EXPECT_TRUE(audio.FileName().isEmpty());
    }
}

// Files whose header understates their length to libsndfile: the length, the
// stream played and the waveform's stream must all cover the whole file.
TEST_F(EngineFixture, LengthsCoverTheWholeFile) {
    const TTestSignal tenSeconds = {44100, 2, 10 * 44100};
    const struct {
        const char* Name;
        TEncoding Encoding;
        TTestSignal Signal;
        int Links; // an Ogg file chaining this many copies of the stream
        int ToleranceMs;
    } cases[] = {
        // Without a Xing header the encoder's delay and padding stay in the stream.
        {"vbr-without-xing.mp3", {"mp3", "libmp3lame", 6, "write_xing=0"}, tenSeconds, 1, 80},
        {"vbr.mp3", {"mp3", "libmp3lame", 6}, tenSeconds, 1, 1},
        {"chained.ogg", {"ogg", "libvorbis", 4}, tenSeconds, 2, 10},
        {"opus.opus", {"ogg", "libopus"}, {48000, 2, 10 * 48000}, 1, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = Path(QString::fromUtf8(c.Name));
        WriteEncodedFile(path, c.Encoding, c.Signal);
        // Repeating the bytes Links times chains copies of the stream. Single-link cases are
        // rewritten unchanged.
        WriteWholeFile(path, ReadWholeFile(path).repeated(c.Links));
        // For chained.ogg this is 2 * 441000 * 1000 / 44100 = 20000 ms.
        const int expectedMs = int(c.Links * c.Signal.Frames * 1000 / c.Signal.SampleRate);

        audio.Open(path, false);
        EXPECT_NEAR(int(audio.StreamInfo().Duration), expectedMs, c.ToleranceMs);
        audio.Close();

        // A decoder from the engine's own decoder set, apart from the engine's stream, is used to
        // check that Read yields exactly the frames LengthInFrames reports.
        const std::unique_ptr<TAudioDecoder> decoder = audio.Decoders().Open(path);
        std::vector<float> block(size_t(4096 * decoder->Channels()));
        int64_t decoded = 0;
        // Read returns the number of frames decoded, and zero or less at the end.
        for (int64_t got; (got = decoder->Read(block.data(), 4096)) > 0;)
            decoded += got;
        EXPECT_EQ(decoded, decoder->LengthInFrames()) << "the stream ends where its length says";
    }
}

// An Ogg file of one stream is as long as its final granule position says, to
// the frame, and decodes to exactly that (FFmpeg's decoder drops the first
// half-block, which would make it 128 frames short here).
TEST_F(EngineFixture, OggVorbisLengthIsItsFinalGranulePosition) {
    const QString path = Path(QStringLiteral("bass.ogg"));
    WriteSoundFile(path, SF_FORMAT_OGG | SF_FORMAT_VORBIS, {44100, 1, 15200});
    const std::unique_ptr<TAudioDecoder> decoder = audio.Decoders().Open(path);
    EXPECT_EQ(decoder->LengthInFrames(), 15200);
    std::vector<float> block(4096);
    int64_t decoded = 0;
    for (int64_t got; (got = decoder->Read(block.data(), 4096)) > 0;)
        decoded += got;
    EXPECT_EQ(decoded, 15200);
    audio.Open(path, false);
    // 15200 frames at 44100 Hz is 344.67 ms, and the expected value is 345.
    EXPECT_EQ(audio.StreamInfo().Duration, 345u);
}

TEST_F(EngineFixture, DecoderFormatsAreAddedToTheFileExtensions) {
    // The masks form one semicolon-separated string.
    const QStringList masks = audio.FileExtensions().split(QLatin1Char(';'));
    for (const char* mask :
         {"*.wav", "*.mp1", "*.mp2", "*.mp3", "*.ogg", "*.aif", "*.flac", "*.aiff", "*.wma", "*.m4a"})
        EXPECT_TRUE(masks.contains(QLatin1String(mask))) << mask;
    // The first six masks keep a fixed order; masks from the added decoders follow them.
    EXPECT_EQ(masks.mid(0, 6).join(QLatin1Char(';')), QStringLiteral("*.wav;*.mp1;*.mp2;*.mp3;*.ogg;*.aif"));
    // A set drops repeats, so equal sizes mean no mask appears twice.
    EXPECT_EQ(masks.size(), QSet<QString>(masks.begin(), masks.end()).size()) << "no mask twice";
}

TEST_F(EngineFixture, VolumeIsCappedAtOneHundredAndSurvivesStreams) {
    EXPECT_EQ(audio.Volume(), 100);
    // 150 is capped to 100.
    audio.SetVolume(150);
    EXPECT_EQ(audio.Volume(), 100);
    audio.SetVolume(35);
    WriteSoundFile(Path("a.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, {});
    // A volume set before a stream opens must still hold after that stream is opened and closed.
    audio.Open(Path("a.wav"), true);
    audio.Close();
    EXPECT_EQ(audio.Volume(), 35);
}

TEST_F(EngineFixture, DevicesBeyondTheListFallBackToTheSilentDevice) {
    EXPECT_TRUE(audio.EngineReady());
    // The engine starts on device -1, the silent device.
    EXPECT_EQ(audio.DeviceIndex(), -1);
    EXPECT_GE(audio.DeviceCount(), 0);
    // An index past the list does not throw and leaves the device at -1.
    EXPECT_NO_THROW(audio.SetDeviceIndex(audio.DeviceCount() + 5));
    EXPECT_EQ(audio.DeviceIndex(), -1);
    TAudioDeviceInfo info;
    info.Name = QStringLiteral("untouched");
    // DeviceCount is one past the last index, so info must be left as it was.
    audio.GetDeviceInfo(audio.DeviceCount(), info);
    EXPECT_EQ(info.Name, QStringLiteral("untouched"));
    // A switch closes the open stream.
    WriteSoundFile(Path("a.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, {});
    audio.Open(Path("a.wav"), true);
    // Even setting the device that is already in use closes the open stream.
    audio.SetDeviceIndex(-1);
    EXPECT_TRUE(audio.FileName().isEmpty());
}

TEST(BassErrors, MessagesCarryTheErrorText) {
    // AudioErrorText turns a code into a name followed by a description; codes 10 and -1 give the
    // same text.
    EXPECT_EQ(AudioErrorText(41),
              QStringLiteral(
                  "BASS_ERROR_FILEFORM - The format of this file is unsupported or the file may be corrupt"));
    EXPECT_EQ(AudioErrorText(0), QStringLiteral("BASS_ERROR_UNKNOWN - An unexpected error occurred"));
    EXPECT_EQ(AudioErrorText(10), AudioErrorText(-1));
    try {
        RaiseAudioError(QString(), TAudioError::Device);
    } catch (const EAudioEngine& e) {
        // With an empty prefix, the message is the error text alone.
        EXPECT_EQ(e.Message(), QStringLiteral("BASS_ERROR_DEVICE - Illegal device number"));
    }
}
