/*
 * Writes sine-wave test files, through libsndfile or through FFmpeg's encoder and muxer, and
 * measures sample peaks. Both writers take each sample from SineSample, so a given TTestSignal
 * yields the same waveform in any format. A failed step throws std::runtime_error through Check,
 * naming that step.
 */
#include "support/AudioFiles.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <sndfile.h>
#include <stdexcept>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

// Channel c carries 440·(c+1) Hz: at 44100 Hz, frame 100 of channel 0 is
// Amplitude·sin(2π·440·100/44100).
float SineSample(const TTestSignal& signal, int64_t frame, int channel) {
    const double hertz = 440.0 * (channel + 1);
    return float(signal.Amplitude * std::sin(2 * M_PI * hertz * double(frame) / signal.SampleRate));
}

void Check(bool ok, const char* what) {
    if (!ok)
        throw std::runtime_error(what);
}

// The encoder's float format, planar or interleaved: the writer fills only those.
AVSampleFormat FloatFormatOf(const AVCodec* codec) {
    // Walks the list up to its AV_SAMPLE_FMT_NONE end; a null list counts as empty and reaches the
    // throw.
    for (const AVSampleFormat* format = codec->sample_fmts; format && *format != AV_SAMPLE_FMT_NONE; ++format)
        if (*format == AV_SAMPLE_FMT_FLTP || *format == AV_SAMPLE_FMT_FLT)
            return *format;
    throw std::runtime_error("the encoder takes no float samples");
}

} // namespace

void WriteSoundFile(const QString& path, int format, const TTestSignal& signal) {
    SF_INFO info = {};
    info.samplerate = signal.SampleRate;
    info.channels = signal.Channels;
    info.format = format;
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    Check(file != nullptr, sf_strerror(nullptr));
    // Full-scale test signals must not be softened by a clipping guard.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    // Interleaved: frame i, channel c sits at i·Channels + c, so frame 3 of a stereo signal starts
    // at index 6.
    std::vector<float> frames(size_t(signal.Frames) * signal.Channels);
    for (int64_t i = 0; i < signal.Frames; ++i)
        for (int c = 0; c < signal.Channels; ++c)
            frames[size_t(i) * signal.Channels + c] = SineSample(signal, i, c);
    // The file is closed before the count is checked, so a short write leaves no handle open.
    const sf_count_t written = sf_writef_float(file, frames.data(), signal.Frames);
    sf_close(file);
    Check(written == signal.Frames, "short write");
}

void WriteFloatFrames(const QString& path, int channels, const std::vector<float>& interleaved,
                      int sampleRate) {
    SF_INFO info = {};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    Check(file != nullptr, sf_strerror(nullptr));
    // Integer division drops a partial frame: 5 floats over 2 channels write 2 frames.
    const sf_count_t frames = sf_count_t(interleaved.size()) / channels;
    const sf_count_t written = sf_writef_float(file, interleaved.data(), frames);
    sf_close(file);
    Check(written == frames, "short write");
}

void WriteEncodedFile(const QString& path, const TEncoding& encoding, const TTestSignal& signal) {
    const QByteArray fileName = QFile::encodeName(path);
    AVFormatContext* format = nullptr;
    Check(avformat_alloc_output_context2(&format, nullptr, encoding.Muxer, fileName.constData()) >= 0,
          "muxer");
    const AVCodec* codec = avcodec_find_encoder_by_name(encoding.Encoder);
    Check(codec != nullptr, "encoder");
    AVStream* stream = avformat_new_stream(format, nullptr);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    context->sample_fmt = FloatFormatOf(codec);
    context->sample_rate = signal.SampleRate;
    av_channel_layout_default(&context->ch_layout, signal.Channels);
    // A quality of 0 or more selects quality-scale VBR, scaled by FF_QP2LAMBDA into the encoder's
    // lambda units; otherwise 128 kbit/s constant.
    if (encoding.VbrQuality >= 0) {
        context->flags |= AV_CODEC_FLAG_QSCALE;
        context->global_quality = encoding.VbrQuality * FF_QP2LAMBDA;
    } else {
        context->bit_rate = 128000;
    }
    // One tick per sample, so a frame's pts is the index of its first sample.
    context->time_base = AVRational{1, signal.SampleRate};
    if (format->oformat->flags & AVFMT_GLOBALHEADER)
        context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // Opened before its parameters are copied to the stream, since opening fills values such as
    // frame_size and extradata.
    Check(avcodec_open2(context, codec, nullptr) >= 0, "open encoder");
    avcodec_parameters_from_context(stream->codecpar, context);
    stream->time_base = context->time_base;
    Check(avio_open(&format->pb, fileName.constData(), AVIO_FLAG_WRITE) >= 0, "open output");
    AVDictionary* muxerOptions = nullptr;
    // Options are parsed from "key=value:key=value"; the header call takes those the muxer knows,
    // and the rest are freed unused.
    av_dict_parse_string(&muxerOptions, encoding.MuxerOptions, "=", ":", 0);
    const int header = avformat_write_header(format, &muxerOptions);
    av_dict_free(&muxerOptions);
    Check(header >= 0, "header");

    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    // Writes each packet the encoder has ready, rescaled from sample ticks to the stream's time
    // base, which the header call may have changed.
    auto drain = [&] {
        while (avcodec_receive_packet(context, packet) == 0) {
            av_packet_rescale_ts(packet, context->time_base, stream->time_base);
            packet->stream_index = stream->index;
            av_interleaved_write_frame(format, packet);
        }
    };
    // An encoder with a fixed frame size needs exactly that many samples in every frame but the
    // last; others get 1024.
    const int frameSize = context->frame_size > 0 ? context->frame_size : 1024;
    for (int64_t start = 0; start < signal.Frames; start += frameSize) {
        // 44100 frames at 1024 per frame end with a frame of 44100 − 43·1024 = 68 samples.
        frame->nb_samples = int(std::min<int64_t>(frameSize, signal.Frames - start));
        frame->format = context->sample_fmt;
        frame->sample_rate = context->sample_rate;
        // Set again each round because av_frame_unref below clears them along with the buffer.
        av_channel_layout_copy(&frame->ch_layout, &context->ch_layout);
        Check(av_frame_get_buffer(frame, 0) >= 0, "frame");
        const bool planar = av_sample_fmt_is_planar(context->sample_fmt);
        for (int c = 0; c < signal.Channels; ++c) {
            auto* samples = reinterpret_cast<float*>(frame->data[planar ? c : 0]);
            for (int i = 0; i < frame->nb_samples; ++i)
                samples[planar ? i : i * signal.Channels + c] = SineSample(signal, start + i, c);
        }
        frame->pts = start;
        Check(avcodec_send_frame(context, frame) >= 0, "encode");
        av_frame_unref(frame);
        drain();
    }
    // A null frame starts the flush; the last drain collects the packets the encoder held back.
    avcodec_send_frame(context, nullptr);
    drain();
    av_write_trailer(format);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    avio_closep(&format->pb);
    avformat_free_context(format);
}

// Compares magnitudes, so a sample of −0.8 outranks one of 0.5.
float Peak(const std::vector<float>& samples) {
    float peak = 0;
    for (const float x : samples)
        peak = std::max(peak, std::fabs(x));
    return peak;
}
