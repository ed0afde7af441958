#include "RexTestLoops.h"
#include "core/FileStreamErrors.h"
#include "rex/Rex.h"
#include "rex/RexLibrary.h"
#include "rex/WAVWriter.h"
#include "support/RexFiles.h"
#include "support/TestPaths.h"

#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A loop file, the audio it holds, and the region its render must play.
struct TLoopCase {
    const char* Name;
    QByteArray File;
    std::vector<std::int32_t> Audio;
    int Channels;
    std::uint32_t BitDepth, Rate;
    std::size_t RegionStart, RegionLength;
};

// One bar of 4/4 at 120 BPM is 22050 frames at 11025 Hz.
TLoopCase Rex2Case(const char* name, int channels, std::uint32_t bitDepth) {
    const std::vector<std::int32_t> audio = AudibleSignal(22050, channels, bitDepth);
    TRex2Fields fields;
    fields.SampleRate = 11025;
    fields.SetAudio(audio, std::uint8_t(channels), bitDepth);
    fields.Slices = {{0, 11025}, {11025, 11025}};
    return {name, fields.File(), audio, channels, bitDepth, 11025, 0, 22050};
}

TLoopCase FirstSliceBeforeLoopStart() {
    const std::vector<std::int32_t> audio = AudibleSignal(22200, 1);
    TRex2Fields fields;
    fields.SampleRate = 11025;
    fields.SetAudio(audio, 1, 16);
    fields.LoopStart = 5000;
    fields.LoopEnd = 22150;
    fields.Slices = {{100, 4900}, {5000, 17150}};
    return {"region from a slice before the loop start", fields.File(), audio, 1, 16, 11025, 100, 22050};
}

// 100 bars of 1/4 in 2.5 s: 2400 BPM, far above any preview tempo.
TLoopCase VeryFastLoop() {
    const std::vector<std::int32_t> audio = AudibleSignal(20000, 2);
    TRex2Fields fields;
    fields.SampleRate = 8000;
    fields.Bars = 100;
    fields.Numerator = 1;
    fields.SetAudio(audio, 2, 16);
    fields.Slices = {{10, 19990}};
    return {"2400 BPM", fields.File(), audio, 2, 16, 8000, 0, 20000};
}

TLoopCase AiffCase(const char* name, bool rex1) {
    TRexAiffFields fields;
    fields.SampleRate = 11025;
    fields.Audio = AudibleSignal(22050, 1);
    fields.Rex1Slices = {{0, 22050, 0}};
    return {name, rex1 ? fields.Rex1File() : fields.RecycleFile(), fields.Audio, 1, 16, 11025, 0, 22050};
}

// A mono loop of 22050 frames at 11025 Hz cut into the given slices.
TRex2Fields SlicedLoop(std::vector<TRex2Slice> slices) {
    TRex2Fields fields;
    fields.SampleRate = 11025;
    fields.SetAudio(AudibleSignal(22050, 1), 1, 16);
    fields.Slices = std::move(slices);
    return fields;
}

// Render frames are loop frames two frames on.
constexpr std::size_t kLead = 2;

class RexRender : public RexFileTest {};

} // namespace

// Each kind of loop renders its region at its original tempo: the region's audio from two
// frames in, scaled by the gain, with the frames past the loop's end silent.
TEST_F(RexRender, EachKindOfLoopRendersItsRegion) {
    const TLoopCase cases[] = {
        Rex2Case("mono 16-bit", 1, 16), Rex2Case("stereo 16-bit", 2, 16),    Rex2Case("mono 24-bit", 1, 24),
        Rex2Case("stereo 8-bit", 2, 8), FirstSliceBeforeLoopStart(),         VeryFastLoop(),
        AiffCase("REX1", true),         AiffCase("ReCycle document", false),
    };
    for (const TLoopCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QByteArray wav = Render(Write(QStringLiteral("loop"), c.File));
        ExpectWavHeader(wav, std::uint16_t(c.Channels), c.Rate, std::uint32_t(c.RegionLength * c.Channels));
        const std::vector<std::int16_t> rendered = SamplesOf(wav);
        ExpectPlays(rendered, c.Audio, c.Channels, c.BitDepth,
                    {c.RegionStart + kLead, 0, c.RegionLength - kLead});
        ExpectSilent(rendered, c.Channels, c.RegionLength - kLead, kLead);
    }
}

// A gated loop: each slice sounds for 30 % of its stretch, the rest of it is silence.
TEST_F(RexRender, GatedSlicesFallSilentAfterTheirLength) {
    const std::vector<TRex2Slice> slices = {{0, 1654}, {5512, 1654}, {11025, 1654}, {16537, 1654}};
    TRex2Fields fields = SlicedLoop(slices);
    fields.GateSensitivity = 40;
    const std::vector<std::int16_t> rendered =
        SamplesOf(Render(Write(QStringLiteral("gated.rx2"), fields.File())));
    const std::vector<std::int32_t> audio = AudibleSignal(22050, 1);
    for (std::size_t i = 0; i < slices.size(); ++i) {
        SCOPED_TRACE(i);
        const std::size_t start = std::max<std::size_t>(slices[i].Start, kLead);
        const std::size_t end = slices[i].Start + slices[i].Length;
        const std::size_t next = i + 1 < slices.size() ? slices[i + 1].Start : 22050;
        ExpectPlays(rendered, audio, 1, 16, {start, start - kLead, end - start});
        ExpectSilent(rendered, 1, end - kLead, next - end);
    }
}

// The middle slice is selected; which switches silence it.
TEST_F(RexRender, SilencedSlicesAreSilent) {
    const struct {
        const char* Name;
        bool Selected, SilenceSelected;
        std::uint16_t Gate;
        bool Silent;
    } cases[] = {
        {"selected, switch on, gated", true, true, 40, true},
        {"without a gate the switch alone does not silence", true, true, 0, false},
        {"switch off", true, false, 40, false},
        {"not selected", false, true, 40, false},
    };
    const std::vector<std::int32_t> audio = AudibleSignal(22050, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TRex2Fields fields = SlicedLoop({{0, 7350}, {7350, 7350, c.Selected}, {14700, 7350}});
        fields.SilenceSelected = c.SilenceSelected;
        fields.GateSensitivity = c.Gate;
        const std::vector<std::int16_t> rendered =
            SamplesOf(Render(Write(QStringLiteral("loop.rx2"), fields.File())));
        ExpectPlays(rendered, audio, 1, 16, {kLead, 0, 7350 - kLead});
        if (c.Silent)
            ExpectSilent(rendered, 1, 7350 - kLead, 7350);
        else
            ExpectPlays(rendered, audio, 1, 16, {7350, 7350 - kLead, 7350});
        ExpectPlays(rendered, audio, 1, 16, {14700, 14700 - kLead, 7350 - kLead});
    }
}

// At a song's tempo each gated slice starts where the slice table puts it, scaled by the
// loop's tempo over the song's, and plays its own audio unstretched; the loop lasts one
// bar at the song's tempo.
TEST_F(RexRender, SlicesSitAtTheirPlacesAtASongTempo) {
    const std::vector<TRex2Slice> slices = {{0, 1654}, {5512, 1654}, {11025, 1654}, {16537, 1654}};
    TRex2Fields fields = SlicedLoop(slices);
    fields.GateSensitivity = 40;
    const QString loop = Write(QStringLiteral("song.rx2"), fields.File());
    const std::vector<std::int32_t> audio = AudibleSignal(22050, 1);
    const QString output = FDir.filePath(QStringLiteral("at-tempo.wav"));
    for (const std::uint32_t tempo : {90000u, 120000u, 180000u, 20000u, 999000u}) {
        SCOPED_TRACE(tempo);
        FRex.RenderToFile(loop, output, tempo);
        const QByteArray wav = ReadWholeFile(output);
        const auto bar = std::uint32_t(std::floor(11025.0 * 4 * 60 * 1000 / tempo));
        ExpectWavHeader(wav, 1, 11025, bar);
        const std::vector<std::int16_t> rendered = SamplesOf(wav);
        const auto placeOf = [tempo](std::uint32_t start) {
            return std::size_t(std::llround(start * 120000.0 / tempo));
        };
        for (std::size_t i = 0; i < slices.size(); ++i) {
            // Timeline frames; the render starts at kLead.
            const std::size_t place = placeOf(slices[i].Start);
            const std::size_t next = i + 1 < slices.size() ? placeOf(slices[i + 1].Start) : bar + kLead;
            const std::size_t from = std::max(place, kLead);
            const std::size_t to = std::min({place + slices[i].Length, next, bar + kLead});
            ExpectPlays(rendered, audio, 1, 16, {slices[i].Start + from - place, from - kLead, to - from});
        }
    }
    for (const std::uint32_t tempo : {19999u, 999001u})
        EXPECT_THROW(FRex.RenderToFile(loop, output, tempo), ERex) << tempo;
}

TEST(RexRenderRules, FrameCountFollowsPpqLengthAndOriginalTempo) {
    TREXInfo info;
    info.SampleRate = 44100;
    info.PPQLength = 61440;
    info.OriginalTempo = 120000;
    EXPECT_EQ(TRex::RenderFrameCount(info), 88200u);
    // 7/8: 3.5 seconds.
    info.PPQLength = 107520;
    EXPECT_EQ(TRex::RenderFrameCount(info), 154350u);
    // A tempo whose 256-fold no longer fits 32 bits still gives the true length.
    info.PPQLength = 61440;
    info.OriginalTempo = 20000000;
    EXPECT_EQ(TRex::RenderFrameCount(info), 529u);
    info.OriginalTempo = 0;
    EXPECT_THROW(TRex::RenderFrameCount(info), ERex);
}

TEST(RexRenderRules, FloatsBecomeSixteenBitValues) {
    const struct {
        float In;
        std::int16_t Out;
    } cases[] = {{1.0f, 32767},   {1.5f, 32767}, {-1.0f, -32768},   {-7.0f, -32768}, {0.5f, 16383},
                 {-0.5f, -16383}, {0.0f, 0},     {0.99999f, 32766}, {NAN, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(TRex::FloatToSample(c.In), c.Out) << c.In;
}

TEST(RexPreviewCalls, RenderFollowsThePreviewProtocol) {
    const QByteArray file = TRex2Fields().File();
    REXHandle handle = nullptr;
    ASSERT_EQ(REXCreate(&handle, file.constData(), std::size_t(file.size())), 1);
    float left[64], right[64];
    float* buffers[2] = {left, right};
    EXPECT_EQ(REXRenderPreviewBatch(handle, 64, buffers), 209);
    EXPECT_EQ(REXStopPreview(handle), 209);
    EXPECT_EQ(REXSetPreviewTempo(handle, 19999), 210);
    EXPECT_EQ(REXSetPreviewTempo(handle, 450001), 210);
    EXPECT_EQ(REXSetPreviewTempo(handle, 120000), 1);
    EXPECT_EQ(REXStartPreview(handle), 1);
    EXPECT_EQ(REXStartPreview(handle), 208);
    EXPECT_EQ(REXRenderPreviewBatch(handle, 64, buffers), 1);
    EXPECT_EQ(REXStopPreview(handle), 1);
    TREXInfo info;
    EXPECT_EQ(REXGetInfo(handle, 35, &info), 203);
    // Sixteen frames make a bar: a tempo far above the preview range, and the loop's own.
    ASSERT_EQ(REXGetInfo(handle, sizeof(TREXInfo), &info), 1);
    EXPECT_GT(info.OriginalTempo, 450000u);
    EXPECT_EQ(REXSetPreviewTempo(handle, info.OriginalTempo), 1);
    REXDelete(&handle);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(REXGetInfo(handle, sizeof(TREXInfo), &info), 202);
}

// Slices sit at their places in the loop: at half the tempo every run starts twice as
// late and silence fills the gaps, since nothing is stretched.
TEST(RexPreviewCalls, SlowerTempoSpreadsTheRunsOfARex1Loop) {
    TRexAiffFields fields;
    fields.Audio = AudibleSignal(24000, 1);
    // Position 474 × 16 ticks is frame 10887 at 120 BPM and 44100 Hz.
    fields.Rex1Slices = {{0, 10000, 0}, {10000, 10000, 474}};
    const QByteArray file = fields.Rex1File();
    REXHandle handle = nullptr;
    ASSERT_EQ(REXCreate(&handle, file.constData(), std::size_t(file.size())), 1);
    std::vector<float> original(12000), slow(24000);
    float* buffers[2] = {nullptr, nullptr};
    for (auto [tempo, out] : {std::pair{120000u, &original}, std::pair{60000u, &slow}}) {
        ASSERT_EQ(REXSetPreviewTempo(handle, tempo), 1);
        ASSERT_EQ(REXStartPreview(handle), 1);
        buffers[0] = out->data();
        ASSERT_EQ(REXRenderPreviewBatch(handle, std::int32_t(out->size()), buffers), 1);
        ASSERT_EQ(REXStopPreview(handle), 1);
    }
    REXDelete(&handle);
    EXPECT_EQ(slow[100], original[100]);
    EXPECT_NE(original[10887 + 50], 0.0f);
    EXPECT_EQ(slow[21774 + 50], original[10887 + 50]);
    EXPECT_EQ(original[10500], 0.0f);
    EXPECT_EQ(slow[20000], 0.0f);
}

TEST(WAVWriter, WritesExactlyTheGivenValues) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.wav"));
    const std::vector<std::int16_t> values{1, -2, 300, -32768, 32767, 9};
    TWAVWriter::SaveToFile(path, 2, 22050, values, 3);
    const QByteArray wav = ReadWholeFile(path);
    ExpectWavHeader(wav, 2, 22050, 4);
    EXPECT_EQ(SamplesOf(wav), std::vector<std::int16_t>(values.begin(), values.begin() + 4));

    // No values: a valid file with an empty data chunk, replacing the old one.
    TWAVWriter::SaveToFile(path, 1, 44100, {}, -1);
    ExpectWavHeader(ReadWholeFile(path), 1, 44100, 0);

    EXPECT_THROW(TWAVWriter::SaveToFile(dir.filePath(QStringLiteral("missing/out.wav")), 1, 44100, values, 5),
                 EFCreateError);
}
