#include "rex/Rex.h"

#include "core/ChLog.h"
#include "core/FileStreamErrors.h"
#include "core/FormatText.h"
#include "core/PreviewSettings.h"
#include "core/RegularFile.h"
#include "rex/RexLibrary.h"
#include "rex/RexPreview.h"
#include "rex/WAVWriter.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The song tempi a loop is rendered at, thousandths of a BPM.
constexpr auto kMinSongTempo = std::uint32_t(MinSongTempo * 1000);
constexpr auto kMaxSongTempo = std::uint32_t(MaxSongTempo * 1000);
// Samples per render batch, the size of the two float buffers.
constexpr std::size_t kBatchFrames = 64;
// More 16-bit values than a WAV data chunk (and the writer's 32-bit last index) can hold.
constexpr std::uint64_t kMaxRenderValues = 0x7FFFFFFF;

// Through the checked descriptor: a FIFO or a device named like a loop is refused
// before anything reads from it, where a read could block for ever.
QByteArray ReadFileIntoMemory(const QString& fileName) {
    const TRegularFile file = TRegularFile::Open(fileName);
    if (!file.IsOpen())
        throw EFOpenError(
            FormatText(QStringLiteral("Cannot open file \"%s\". %s"), {fileName, file.ErrorText()}));
    QByteArray buffer(qsizetype(file.Size()), Qt::Uninitialized);
    const qint64 read = file.ReadAt(0, buffer.data(), buffer.size());
    if (read != buffer.size())
        throw EFOpenError(FormatText(QStringLiteral("Cannot read file \"%s\". %s"),
                                     {fileName, read < 0 ? QString::fromLocal8Bit(std::strerror(errno))
                                                         : QStringLiteral("The file became shorter")}));
    return buffer;
}

void CheckRex(TRexResult code) {
    if (code != kREXError_NoError)
        throw ERex(RexErrorMessage(code));
}

// Owns a REX object so that it is deleted on every way out of a render.
class TRexObject {
public:
    TRexObject() = default;
    TRexObject(const TRexObject&) = delete;
    TRexObject& operator=(const TRexObject&) = delete;
    ~TRexObject() { REXDelete(&FHandle); }
    REXHandle* Address() { return &FHandle; }
    REXHandle Handle() const { return FHandle; }

private:
    REXHandle FHandle = nullptr;
};

std::vector<std::int16_t> RenderPreview(REXHandle handle, const TREXInfo& info, std::uint64_t frameCount) {
    std::vector<std::int16_t> values;
    values.reserve(std::size_t(frameCount * info.Channels));
    std::array<float, kBatchFrames> left{}, right{};
    float* buffers[2] = {left.data(), info.Channels == 2 ? right.data() : nullptr};
    std::uint64_t rendered = 0;
    while (rendered != frameCount) {
        const std::size_t batch = std::size_t(std::min<std::uint64_t>(frameCount - rendered, kBatchFrames));
        CheckRex(REXRenderPreviewBatch(handle, std::int32_t(batch), buffers));
        for (std::size_t i = 0; i < batch; ++i) {
            values.push_back(TRex::FloatToSample(left[i]));
            if (info.Channels == 2)
                values.push_back(TRex::FloatToSample(right[i]));
        }
        rendered += batch;
    }
    return values;
}

} // namespace

QString RexErrorMessage(int code) {
    return QStringLiteral("REX_ERROR - ") + RexErrorText(code);
}

TRex::TRex() {
    Log.SendDebug(QStringLiteral("Loading REX library"));
}

TREXInfo TRex::GetInfo(const QString& AFilename) {
    const QByteArray buffer = ReadFileIntoMemory(AFilename);
    TREXInfo info;
    CheckRex(REXGetInfoFromBuffer(std::size_t(buffer.size()), buffer.constData(), sizeof(TREXInfo), &info));
    return info;
}

std::uint64_t TRex::RenderFrameCount(const TREXInfo& info) {
    return RenderFrameCount(info, info.OriginalTempo);
}

std::uint64_t TRex::RenderFrameCount(const TREXInfo& info, std::uint32_t tempo) {
    // The divisor is taken in double precision: as a 32-bit product it wraps for tempi
    // above about 16,777 BPM and gives a wrong length.
    const double divisor = double(tempo) * 256.0;
    if (divisor == 0.0)
        throw ERex(RexErrorMessage(kREXError_FileHasZeroLoopLength));
    const double frames = std::floor(double(info.SampleRate) * 1000.0 * double(info.PPQLength) / divisor);
    if (frames * std::max<std::uint32_t>(info.Channels, 1) > double(kMaxRenderValues))
        throw ERex(RexErrorMessage(kREXError_FileCorrupt));
    return std::uint64_t(frames);
}

std::int16_t TRex::FloatToSample(float x) {
    if (x >= 1.0f)
        return 32767;
    if (x <= -1.0f)
        return -32768;
    if (std::isnan(x))
        return 0;
    return std::int16_t(std::trunc(double(x) * 32767.0));
}

void TRex::RenderToFile(const QString& InputRexFilename, const QString& OutputWavFilename,
                        std::uint32_t Tempo) const {
    if (Tempo != 0 && (Tempo < kMinSongTempo || Tempo > kMaxSongTempo))
        throw ERex(RexErrorMessage(kREXImplError_InvalidTempo));
    TRexObject rex;
    {
        QByteArray buffer = ReadFileIntoMemory(InputRexFilename);
        CheckRex(REXCreate(rex.Address(), buffer.constData(), std::size_t(buffer.size())));
    } // the file's bytes are not needed once the object holds the decoded loop
    TREXInfo info;
    CheckRex(REXGetInfo(rex.Handle(), sizeof(TREXInfo), &info));
    const std::uint32_t tempo = Tempo != 0 ? Tempo : info.OriginalTempo;
    const std::uint64_t frameCount = RenderFrameCount(info, tempo);
    // A song's tempo may lie beyond the range the REX calls allow a preview.
    rex.Handle()->SetTempo(tempo);
    CheckRex(REXStartPreview(rex.Handle()));
    const std::vector<std::int16_t> values = RenderPreview(rex.Handle(), info, frameCount);
    CheckRex(REXStopPreview(rex.Handle()));
    REXDelete(rex.Address());
    TWAVWriter::SaveToFile(OutputWavFilename, std::uint16_t(info.Channels), info.SampleRate, values,
                           std::int32_t(values.size()) - 1);
}
