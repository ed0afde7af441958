#pragma once

#include "audio/AudioDecoder.h"

// The add-on decoder: formats libsndfile cannot read (WMA, AAC/M4A, ALAC, APE, …),
// through libavformat and libavcodec. It is only asked after libsndfile refused a
// file, since opening through FFmpeg costs far more.
class TFFmpegDecoderFactory : public TAudioDecoderFactory {
public:
    TFFmpegDecoderFactory();
    std::unique_ptr<TAudioDecoder> Open(const QString& fileName) const override;

    QString Name() const override { return QStringLiteral("FFmpeg"); }
    QString Version() const override;
    // The formats this FFmpeg build can demux and decode.
    QList<TDecoderFormat> Formats() const override { return FFormats; }

private:
    QList<TDecoderFormat> FFormats;
};
