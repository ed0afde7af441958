#include "audio/FFmpegDecoder.h"

#include "audio/FFmpegIO.h"
#include "audio/QuietDecoderLog.h"
#include "core/ChLog.h"

#include <QFile>
#include <cstring>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace {

struct TKnownFormat {
    const char* Name;
    const char* Masks;
    const char* Demuxer;
    AVCodecID Codec;
};

const TKnownFormat KnownFormats[] = {
    {"Windows Media Audio", "*.wma", "asf", AV_CODEC_ID_WMAV2},
    {"MPEG-4 Audio (AAC, ALAC)", "*.m4a;*.mp4;*.aac", "mov", AV_CODEC_ID_AAC},
    {"Dolby Digital", "*.ac3", "ac3", AV_CODEC_ID_AC3},
    {"Monkey's Audio", "*.ape", "ape", AV_CODEC_ID_APE},
    {"WavPack", "*.wv", "wv", AV_CODEC_ID_WAVPACK},
    {"Musepack", "*.mpc", "mpc", AV_CODEC_ID_MUSEPACK7},
    {"True Audio", "*.tta", "tta", AV_CODEC_ID_TTA},
    {"Matroska Audio", "*.mka", "matroska", AV_CODEC_ID_VORBIS},
};

// Only audio containers: playlist and image demuxers are of no use for samples.
const char* const DemuxerWhitelist =
    "asf,mov,aac,ac3,eac3,ape,wv,mpc,mpc8,tta,matroska,mp3,wav,w64,aiff,caf,flac,ogg,dsf,au,voc";

void ForwardFFmpegLog(void* context, int level, const char* format, va_list arguments) {
    if (level > AV_LOG_ERROR || TQuietDecoderLog::Active())
        return;
    char line[512];
    int printPrefix = 1;
    av_log_format_line2(context, level, format, arguments, line, sizeof(line), &printPrefix);
    Log.SendDebug(QStringLiteral("FFmpeg: ") + QString::fromUtf8(line).trimmed());
}

// Containers whose stated length cannot be trusted: an MP3 without a Xing header
// only has an estimate from its first frame's bit rate, and an Ogg file may chain
// several streams one after the other.
bool LengthNeedsCounting(const AVFormatContext& format) {
    return std::strcmp(format.iformat->name, "mp3") == 0 || std::strcmp(format.iformat->name, "ogg") == 0 ||
           format.duration_estimation_method == AVFMT_DURATION_FROM_BITRATE;
}

// A sample must not make FFmpeg open anything else (referenced files, playlists).
int RefuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
    return AVERROR(EPERM);
}

QString ErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof(text));
    return QString::fromUtf8(text);
}

struct TFormatContextDeleter {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct TCodecContextDeleter {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct TSwrDeleter {
    void operator()(SwrContext* context) const { swr_free(&context); }
};
struct TPacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct TFrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};

// An owned copy of a channel layout (a custom layout holds a map of its own).
class TChannelLayout {
public:
    TChannelLayout() = default;
    TChannelLayout(const TChannelLayout&) = delete;
    TChannelLayout& operator=(const TChannelLayout&) = delete;
    ~TChannelLayout() { av_channel_layout_uninit(&FLayout); }

    bool Assign(const AVChannelLayout& layout) {
        av_channel_layout_uninit(&FLayout);
        return av_channel_layout_copy(&FLayout, &layout) == 0;
    }
    bool Equals(const AVChannelLayout& layout) const {
        return av_channel_layout_compare(&FLayout, &layout) == 0;
    }
    const AVChannelLayout* Get() const { return &FLayout; }
    int Channels() const { return FLayout.nb_channels; }

private:
    AVChannelLayout FLayout{};
};

class TFFmpegDecoder : public TAudioDecoder {
public:
    TFFmpegDecoder(std::shared_ptr<const TRegularFile> file, const QString& fileName);

    int SampleRate() const override { return FOutputRate; }
    int Channels() const override { return FOutputLayout.Channels(); }
    int BitsPerSample() const override { return FBits; }
    int64_t LengthInFrames() const override { return FLength; }
    qint64 FileSize() const override { return FFileSize; }
    int64_t Read(float* buffer, int64_t frameCount) override;
    bool Seek(int64_t frame) override;

    bool LengthNeedsCounting() const { return ::LengthNeedsCounting(*FFormat); }
    void SetLength(int64_t frames) { FLength = frames; }
    // Decodes the rest of the stream, returning the number of frames it holds.
    int64_t DecodeToTheEnd();

private:
    void OpenInput(const QString& fileName);
    void OpenCodec();
    bool DecodeMore();
    void TakeFrame();
    bool MakeConverter(const AVChannelLayout& layout, int format, int rate);
    bool ConverterFits(const AVFrame& frame);
    int64_t FrameStart(const AVFrame& frame) const;
    void KeepConverted(const std::vector<float>& converted, int made, int64_t start);

    TAvioPointer FAvio; // outlives FFormat
    std::unique_ptr<AVFormatContext, TFormatContextDeleter> FFormat;
    std::unique_ptr<AVCodecContext, TCodecContextDeleter> FCodec;
    std::unique_ptr<SwrContext, TSwrDeleter> FResampler;
    std::unique_ptr<AVPacket, TPacketDeleter> FPacket{av_packet_alloc()};
    std::unique_ptr<AVFrame, TFrameDeleter> FFrame{av_frame_alloc()};
    AVStream* FStream = nullptr;
    // What every frame is converted to: the stream's shape when it was opened. A
    // damaged or spliced file may change channels, layout, format or rate mid-stream.
    TChannelLayout FOutputLayout;
    int FOutputRate = 0;
    // What the converter was made for; rebuilt when a frame differs.
    TChannelLayout FInputLayout;
    int FInputFormat = -1;
    int FInputRate = 0;
    int FBits = 0;
    int64_t FLength = 0;
    qint64 FFileSize = 0;
    std::vector<float> FPending; // decoded frames not yet handed out
    size_t FPendingOffset = 0;   // in floats
    int64_t FDiscardUntil = -1;  // after a seek: frames before this are dropped
    bool FFlushed = false;
};

TFFmpegDecoder::TFFmpegDecoder(std::shared_ptr<const TRegularFile> file, const QString& fileName)
    : FAvio(MakeFileAvio(file)), FFileSize(file->Size()) {
    OpenInput(fileName);
    if (avformat_find_stream_info(FFormat.get(), nullptr) < 0)
        throw EAudioDecodeError(TAudioError::FileFormat, QStringLiteral("no stream information"));
    OpenCodec();
}

// The name only helps FFmpeg guess the format; the bytes come from the open file.
void TFFmpegDecoder::OpenInput(const QString& fileName) {
    AVFormatContext* format = avformat_alloc_context();
    if (!format)
        throw std::bad_alloc();
    format->pb = FAvio.get();
    format->io_open = &RefuseNestedOpen;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "format_whitelist", DemuxerWhitelist, 0);
    const int opened =
        avformat_open_input(&format, QFile::encodeName(fileName).constData(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0) // format was freed
        throw EAudioDecodeError(TAudioError::FileFormat, ErrorText(opened));
    FFormat.reset(format);
}

void TFFmpegDecoder::OpenCodec() {
    const AVCodec* decoder = nullptr;
    const int index = av_find_best_stream(FFormat.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (index == AVERROR_DECODER_NOT_FOUND)
        throw EAudioDecodeError(TAudioError::Codec, QStringLiteral("no decoder for this audio"));
    if (index < 0)
        throw EAudioDecodeError(TAudioError::FileFormat, QStringLiteral("no audio stream"));
    FStream = FFormat->streams[index];
    FCodec.reset(avcodec_alloc_context3(decoder));
    if (!FCodec || avcodec_parameters_to_context(FCodec.get(), FStream->codecpar) < 0 ||
        avcodec_open2(FCodec.get(), decoder, nullptr) < 0)
        throw EAudioDecodeError(TAudioError::Codec, QStringLiteral("the decoder cannot be opened"));
    if (FCodec->sample_rate <= 0 || FCodec->ch_layout.nb_channels <= 0)
        throw EAudioDecodeError(TAudioError::FileFormat, QStringLiteral("no audio channels"));
    if (!FOutputLayout.Assign(FCodec->ch_layout))
        throw std::bad_alloc();
    FOutputRate = FCodec->sample_rate;
    if (!MakeConverter(FCodec->ch_layout, FCodec->sample_fmt, FCodec->sample_rate))
        throw EAudioDecodeError(TAudioError::Codec, QStringLiteral("unsupported sample format"));
    const int rawBits = FStream->codecpar->bits_per_raw_sample;
    FBits = rawBits > 0 ? rawBits : av_get_bits_per_sample(FStream->codecpar->codec_id);
    if (FStream->duration != AV_NOPTS_VALUE)
        FLength = av_rescale_q(FStream->duration, FStream->time_base, AVRational{1, FOutputRate});
    else if (FFormat->duration != AV_NOPTS_VALUE)
        FLength = av_rescale(FFormat->duration, FOutputRate, AV_TIME_BASE);
}

// Converts from the given input to the stream's output shape; false when the
// input is one no converter can be made for.
bool TFFmpegDecoder::MakeConverter(const AVChannelLayout& layout, int format, int rate) {
    FResampler.reset();
    FInputFormat = -1;
    if (rate <= 0 || layout.nb_channels <= 0 || format < 0 || format >= AV_SAMPLE_FMT_NB)
        return false;
    SwrContext* resampler = nullptr;
    // FFmpeg 5 takes the layouts as non-const pointers but only reads them.
    if (swr_alloc_set_opts2(&resampler, const_cast<AVChannelLayout*>(FOutputLayout.Get()), AV_SAMPLE_FMT_FLT,
                            FOutputRate, const_cast<AVChannelLayout*>(&layout), AVSampleFormat(format), rate,
                            0, nullptr) < 0 ||
        swr_init(resampler) < 0) {
        swr_free(&resampler);
        return false;
    }
    FResampler.reset(resampler);
    if (!FInputLayout.Assign(layout)) {
        FResampler.reset();
        return false;
    }
    FInputFormat = format;
    FInputRate = rate;
    return true;
}

// A frame whose shape differs from the last one's gets a converter of its own.
bool TFFmpegDecoder::ConverterFits(const AVFrame& frame) {
    if (FResampler && frame.format == FInputFormat && frame.sample_rate == FInputRate &&
        FInputLayout.Equals(frame.ch_layout))
        return true;
    return MakeConverter(frame.ch_layout, frame.format, frame.sample_rate);
}

int64_t TFFmpegDecoder::Read(float* buffer, int64_t frameCount) {
    const int channels = Channels();
    int64_t done = 0;
    while (done < frameCount) {
        if (FPendingOffset >= FPending.size() && !DecodeMore())
            break;
        const int64_t available = int64_t(FPending.size() - FPendingOffset) / channels;
        const int64_t take = std::min(available, frameCount - done);
        std::copy_n(FPending.data() + FPendingOffset, take * channels, buffer + done * channels);
        FPendingOffset += size_t(take * channels);
        done += take;
    }
    return done;
}

// Decodes until at least one frame is pending; false at the end or on an error
// that leaves the rest of the file undecodable.
bool TFFmpegDecoder::DecodeMore() {
    FPending.clear();
    FPendingOffset = 0;
    while (FPending.empty()) {
        const int received = avcodec_receive_frame(FCodec.get(), FFrame.get());
        if (received == 0) {
            TakeFrame();
            continue;
        }
        if (received != AVERROR(EAGAIN) || FFlushed)
            return false;
        const int read = av_read_frame(FFormat.get(), FPacket.get());
        if (read < 0) {
            FFlushed = true;
            avcodec_send_packet(FCodec.get(), nullptr);
            continue;
        }
        if (FPacket->stream_index == FStream->index)
            avcodec_send_packet(FCodec.get(), FPacket.get()); // a damaged packet is skipped
        av_packet_unref(FPacket.get());
    }
    return true;
}

// A frame no converter can take is skipped, as a damaged packet is.
void TFFmpegDecoder::TakeFrame() {
    const int count = FFrame->nb_samples;
    if (count > 0 && FFrame->extended_data && ConverterFits(*FFrame)) {
        const int capacity = swr_get_out_samples(FResampler.get(), count);
        std::vector<float> converted(size_t(std::max(capacity, 0)) * size_t(Channels()));
        uint8_t* output[] = {reinterpret_cast<uint8_t*>(converted.data())};
        const int made = capacity > 0 ? swr_convert(FResampler.get(), output, capacity,
                                                    const_cast<const uint8_t**>(FFrame->extended_data), count)
                                      : 0;
        KeepConverted(converted, made, FrameStart(*FFrame));
    }
    FDiscardUntil = -1;
    av_frame_unref(FFrame.get());
}

// Where the frame starts, in output frames; -1 when it does not say.
int64_t TFFmpegDecoder::FrameStart(const AVFrame& frame) const {
    if (frame.best_effort_timestamp == AV_NOPTS_VALUE)
        return -1;
    return av_rescale_q(frame.best_effort_timestamp, FStream->time_base, AVRational{1, FOutputRate});
}

// After a seek the frames before the wanted one are dropped.
void TFFmpegDecoder::KeepConverted(const std::vector<float>& converted, int made, int64_t start) {
    int skip = 0;
    if (FDiscardUntil >= 0 && start >= 0)
        skip = int(std::clamp<int64_t>(FDiscardUntil - start, 0, std::max(made, 0)));
    if (made > skip)
        FPending.assign(converted.begin() + ptrdiff_t(skip) * Channels(),
                        converted.begin() + ptrdiff_t(made) * Channels());
}

int64_t TFFmpegDecoder::DecodeToTheEnd() {
    constexpr int64_t BlockFrames = 4096;
    std::vector<float> block(size_t(BlockFrames * Channels()));
    int64_t total = 0;
    for (int64_t got; (got = Read(block.data(), BlockFrames)) > 0;)
        total += got;
    return total;
}

bool TFFmpegDecoder::Seek(int64_t frame) {
    const int64_t timestamp = av_rescale_q(frame, AVRational{1, FOutputRate}, FStream->time_base);
    if (av_seek_frame(FFormat.get(), FStream->index, timestamp, AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    avcodec_flush_buffers(FCodec.get());
    FPending.clear();
    FPendingOffset = 0;
    FFlushed = false;
    FDiscardUntil = frame;
    FResampler.reset(); // drops what a resampling converter still holds from before

    return true;
}

} // namespace

TFFmpegDecoderFactory::TFFmpegDecoderFactory() {
    av_log_set_callback(&ForwardFFmpegLog);
    for (const TKnownFormat& format : KnownFormats)
        if (av_find_input_format(format.Demuxer) && avcodec_find_decoder(format.Codec))
            FFormats.append({QString::fromUtf8(format.Name), QString::fromUtf8(format.Masks)});
}

// Where the container's length is unreliable it is counted by decoding the file
// once through a second reader, so that the length, playback and the waveform
// all cover exactly what the file holds.
std::unique_ptr<TAudioDecoder> TFFmpegDecoderFactory::Open(const QString& fileName) const {
    const auto file = std::make_shared<const TRegularFile>(OpenAudioFile(fileName));
    auto decoder = std::make_unique<TFFmpegDecoder>(file, fileName);
    if (decoder->LengthNeedsCounting())
        decoder->SetLength(TFFmpegDecoder(file, fileName).DecodeToTheEnd());
    return decoder;
}

QString TFFmpegDecoderFactory::Version() const {
    return QStringLiteral("libavformat %1, libavcodec %2")
        .arg(QString::fromUtf8(AV_STRINGIFY(LIBAVFORMAT_VERSION)),
             QString::fromUtf8(AV_STRINGIFY(LIBAVCODEC_VERSION)));
}
