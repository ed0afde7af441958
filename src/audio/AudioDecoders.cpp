/*
 * Asks each registered decoder factory in turn to open a file. It returns the first decoder whose
 * length is reliable, or else the first one that opened at all. When none opened, it raises the
 * most telling error it met.
 */
#include "audio/AudioDecoders.h"

void TAudioDecoders::Add(std::unique_ptr<TAudioDecoderFactory> factory) {
    FFactories.push_back(std::move(factory));
}

std::unique_ptr<TAudioDecoder> TAudioDecoders::Open(const QString& fileName) const {
    TAudioError error = TAudioError::FileFormat;
    QString message = QStringLiteral("no decoder recognises this file");
    std::unique_ptr<TAudioDecoder> unreliable; // opened, but its length may fall short
    for (const auto& factory : FFactories) {
        try {
            std::unique_ptr<TAudioDecoder> decoder = factory->Open(fileName);
            if (decoder->LengthIsReliable())
                return decoder;
            if (!unreliable)
                unreliable = std::move(decoder);
        } catch (const EAudioDecodeError& e) {
            if (e.Error() == TAudioError::FileOpen)
                throw; // no other decoder can read it either
            // Once a Codec error is seen it is kept over later errors, because a decoder that knew
            // the container says more than a refusal. Before that, the latest error wins.
            if (error != TAudioError::Codec) {
                error = e.Error();
                message = e.Message();
            }
        }
    }
    if (unreliable)
        return unreliable;
    throw EAudioDecodeError(error, message);
}
