#pragma once

#include "audio/AudioDecoder.h"

// The core decoder: WAV (all PCM widths, float, extensible), AIFF/AIFC, FLAC,
// Ogg Vorbis, Opus, MPEG layers 1-3, CAF, W64 and the other libsndfile formats.
class TSndFileDecoderFactory : public TAudioDecoderFactory {
public:
    std::unique_ptr<TAudioDecoder> Open(const QString& fileName) const override;
    QString Name() const override { return QStringLiteral("libsndfile"); }
    QString Version() const override;
    QList<TDecoderFormat> Formats() const override;
};
