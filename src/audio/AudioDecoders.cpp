#include "audio/AudioDecoders.h"

void TAudioDecoders::Add(std::unique_ptr<TAudioDecoderFactory> factory) {
    FFactories.push_back(std::move(factory));
}

std::unique_ptr<TAudioDecoder> TAudioDecoders::Open(const QString& fileName) const {
    TAudioError error = TAudioError::FileFormat;
    QString message = QStringLiteral("no decoder recognises this file");
    for (const auto& factory : FFactories) {
        try {
            return factory->Open(fileName);
        } catch (const EAudioDecodeError& e) {
            if (e.Error() == TAudioError::FileOpen)
                throw; // no other decoder can read it either
            if (error != TAudioError::Codec) {
                error = e.Error();
                message = e.Message();
            }
        }
    }
    throw EAudioDecodeError(error, message);
}
