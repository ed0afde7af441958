#pragma once

#include "analysis/DecodedSample.h"

#include <QByteArray>

// An 8-byte hash of the decoded samples, each first rounded to 16 bits, and of
// the channel count. The same audio in another container or at a higher bit
// depth hashes alike; any change of the sample values (gain, resampling, a
// lossy encoding) does not.
QByteArray AudioFingerprint(const TDecodedSample& sample);

class TAudioDecoders;
class QString;

// The fingerprint of the file at path as the analysis records it; empty when
// the file cannot be decoded.
QByteArray FileFingerprint(const TAudioDecoders& decoders, const QString& path);
