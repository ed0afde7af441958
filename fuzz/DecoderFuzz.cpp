#include "audio/AudioDecoders.h"
#include "audio/FFmpegDecoder.h"
#include "audio/QuietDecoderLog.h"
#include "audio/SndFileDecoder.h"

#include <QString>
#include <cstdint>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

// The name's extension steers which decoder and demuxer are tried first, so the
// first byte chooses one: every format is reached from every input.
const char* const Extensions[] = {"wav", "aif", "aiff", "flac", "ogg", "opus", "mp3", "mp2",
                                  "wma", "m4a", "ape",  "wv",   "mpc", "tta",  "mka", "caf"};

const TAudioDecoders& Decoders() {
    static const TAudioDecoders decoders = [] {
        TAudioDecoders made;
        made.Add(std::make_unique<TSndFileDecoderFactory>());
        made.Add(std::make_unique<TFFmpegDecoderFactory>());
        return made;
    }();
    return decoders;
}

QString WriteSample(const std::uint8_t* data, std::size_t size) {
    const char* extension = Extensions[size > 0 ? data[0] % std::size(Extensions) : 0];
    const QString path = QStringLiteral("/dev/shm/crateon-decoder-fuzz-%1.%2")
                             .arg(::getpid())
                             .arg(QString::fromLatin1(extension));
    const int file = ::open(path.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (file < 0)
        std::abort();
    for (std::size_t done = 0; done < size;) {
        const ssize_t written = ::write(file, data + done, size - done);
        if (written <= 0)
            std::abort();
        done += std::size_t(written);
    }
    ::close(file);
    return path;
}

// Reads at most a few seconds, so that a header claiming hours keeps the run fast.
void ReadSome(TAudioDecoder& decoder) {
    std::vector<float> block(size_t(1024) * size_t(decoder.Channels()));
    for (int blocks = 0; blocks < 200; ++blocks)
        if (decoder.Read(block.data(), 1024) <= 0)
            break;
}

} // namespace

// Any bytes, under any audio name, must open with a result or a decoding error:
// never a crash, a hang or a read outside a buffer, through every decoder.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const TQuietDecoderLog quiet;
    const QString path = WriteSample(data, size);
    try {
        const std::unique_ptr<TAudioDecoder> decoder = Decoders().Open(path);
        if (decoder->Channels() <= 0 || decoder->SampleRate() <= 0)
            std::abort();
        ReadSome(*decoder);
        if (decoder->Seek(decoder->LengthInFrames() / 2))
            ReadSome(*decoder);
    } catch (const EAudioDecodeError&) {
    }
    return 0;
}
