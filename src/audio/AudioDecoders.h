#pragma once

#include "audio/AudioDecoder.h"

#include <QList>
#include <memory>
#include <vector>

// The decoders in the order they are asked: libsndfile first (it opens a WAV
// header in microseconds), then the add-ons for what it refuses or cannot read
// to the end (its MP3 and Ogg lengths fall short for some files). Opening is safe
// from any thread, so the waveform worker shares this with the engine.
class TAudioDecoders {
public:
    void Add(std::unique_ptr<TAudioDecoderFactory> factory);

    // Raises EAudioDecodeError: FileOpen when the file cannot be read at all,
    // Codec when a decoder knows the container but not its encoding, FileFormat
    // when no decoder recognises the file.
    std::unique_ptr<TAudioDecoder> Open(const QString& fileName) const;

private:
    std::vector<std::unique_ptr<TAudioDecoderFactory>> FFactories;
};
