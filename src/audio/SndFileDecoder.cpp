/*
 * Opens audio through libsndfile's virtual I/O over a TSndFileIO and wraps the handle in a
 * TAudioDecoder. It also reports the formats and version of the linked libsndfile. Opens are
 * serialised so that a failure's process-wide error code can be read and mapped to a TAudioError.
 * Each decoder keeps its I/O object alive for as long as the handle reads through it. For Ogg
 * files it scans the pages once at open to decide whether the reported length can be trusted.
 */
#include "audio/SndFileDecoder.h"

#include "audio/OggPages.h"
#include "audio/SndFileIO.h"

#include <mutex>
#include <sndfile.h>

namespace {

// Maps the subformat to bits per sample; e.g. PCM_24 and ALAC_24 both give 24. Every encoding not
// listed, Vorbis and Opus among them, gives 0.
int BitsOfSubformat(int format) {
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_G723_24:
        return 3;
    case SF_FORMAT_IMA_ADPCM:
    case SF_FORMAT_MS_ADPCM:
    case SF_FORMAT_VOX_ADPCM:
    case SF_FORMAT_G721_32:
        return 4;
    case SF_FORMAT_G723_40:
        return 5;
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_DPCM_8:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW:
        return 8;
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_DPCM_16:
    case SF_FORMAT_DWVW_16:
    case SF_FORMAT_ALAC_16:
    case SF_FORMAT_NMS_ADPCM_16:
        return 16;
    case SF_FORMAT_ALAC_20:
        return 20;
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_DWVW_24:
    case SF_FORMAT_ALAC_24:
        return 24;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_ALAC_32:
        return 32;
    case SF_FORMAT_DOUBLE:
        return 64;
    default:
        return 0; // compressed formats without a bit depth in their container
    }
}

class TSndFileDecoder : public TAudioDecoder {
public:
    // The Ogg page scan runs once, here, and only for Ogg files; LengthIsReliable reads its
    // result.
    TSndFileDecoder(std::unique_ptr<TSndFileIO> io, SNDFILE* file, const SF_INFO& info)
        : FIO(std::move(io)), FFile(file), FInfo(info),
          FOneOggStream((info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_OGG &&
                        OggHoldsOneStream(FIO->File())) {}
    // The handle is closed while FIO is still alive, because members are destroyed only after the
    // destructor's body.
    ~TSndFileDecoder() override { sf_close(FFile); }

    int SampleRate() const override { return FInfo.samplerate; }
    int Channels() const override { return FInfo.channels; }
    int BitsPerSample() const override { return BitsOfSubformat(FInfo.format); }
    // libsndfile reports SF_COUNT_MAX frames when it cannot tell the length, and that becomes 0.
    int64_t LengthInFrames() const override { return FInfo.frames == SF_COUNT_MAX ? 0 : FInfo.frames; }
    // libsndfile under-reports VBR MP3 files without a Xing header and chained Ogg
    // files, and stops decoding where its length ends. An Ogg file of one stream it
    // reads exactly, to the final granule position.
    bool LengthIsReliable() const override {
        const int major = FInfo.format & SF_FORMAT_TYPEMASK;
        // Examples: a chained Ogg file is major OGG with FOneOggStream false, so unreliable. Every
        // MP3 file is unreliable, and a WAV file is reliable.
        return major != SF_FORMAT_MPEG && (major != SF_FORMAT_OGG || FOneOggStream);
    }
    qint64 FileSize() const override { return FIO->FileSize(); }

    int64_t Read(float* buffer, int64_t frameCount) override {
        // Returns the number of frames read, which is fewer than asked at the end of the data.
        return sf_readf_float(FFile, buffer, frameCount);
    }
    // A file that cannot seek refuses without calling sf_seek. A negative sf_seek result means
    // failure.
    bool Seek(int64_t frame) override { return FInfo.seekable && sf_seek(FFile, frame, SEEK_SET) >= 0; }

private:
    std::unique_ptr<TSndFileIO> FIO; // outlives FFile
    SNDFILE* FFile;
    SF_INFO FInfo;
    bool FOneOggStream;
};

// Only a system error counts as a file-open failure, and only an unsupported encoding as a codec
// failure. Every other code is treated as a malformed file.
TAudioError ErrorOfSndFile(int code) {
    switch (code) {
    case SF_ERR_SYSTEM:
        return TAudioError::FileOpen;
    case SF_ERR_UNSUPPORTED_ENCODING:
        return TAudioError::Codec;
    default:
        return TAudioError::FileFormat;
    }
}

} // namespace

// Failures of OpenAudioFile propagate before libsndfile is involved. io stays owned here until the
// decoder takes it, so each early throw frees it.
std::unique_ptr<TAudioDecoder> TSndFileDecoderFactory::Open(const QString& fileName) const {
    auto io = std::make_unique<TSndFileIO>(OpenAudioFile(fileName));
    SF_INFO info = {};
    SNDFILE* handle = nullptr;
    int code = 0;
    {
        // A failed open leaves its error only in libsndfile's one process-wide
        // error code: opens on other threads must not overwrite it before it is read.
        static std::mutex openLock;
        std::lock_guard guard(openLock);
        handle = sf_open_virtual(TSndFileIO::Callbacks(), SFM_READ, &info, io.get());
        // The process-wide code is read before the lock is released, while no other open can
        // change it.
        code = handle ? 0 : sf_error(nullptr);
    }
    if (!handle)
        throw EAudioDecodeError(ErrorOfSndFile(code), QString::fromUtf8(sf_error_number(code)));
    // A handle with no channels or no rate is closed here, because no decoder owns it yet.
    if (info.channels <= 0 || info.samplerate <= 0) {
        sf_close(handle);
        throw EAudioDecodeError(TAudioError::FileFormat, QStringLiteral("no audio channels"));
    }
    return std::make_unique<TSndFileDecoder>(std::move(io), handle, info);
}

// Lists each major format libsndfile reports, by name with a "*.ext" pattern. Entries whose query
// fails or that have no extension are skipped.
QList<TDecoderFormat> TSndFileDecoderFactory::Formats() const {
    QList<TDecoderFormat> formats;
    int count = 0;
    sf_command(nullptr, SFC_GET_FORMAT_MAJOR_COUNT, &count, sizeof(count));
    for (int i = 0; i < count; ++i) {
        SF_FORMAT_INFO info = {};
        info.format = i;
        if (sf_command(nullptr, SFC_GET_FORMAT_MAJOR, &info, sizeof(info)) != 0 || !info.extension)
            continue;
        // Headerless files cannot be recognised by their contents.
        if ((info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_RAW)
            continue;
        formats.append(
            {QString::fromUtf8(info.name), QStringLiteral("*.") + QString::fromUtf8(info.extension)});
    }
    // Opus is an encoding inside Ogg rather than a major format, so it is listed only if this
    // build accepts Ogg with Opus for a stereo 48 kHz file.
    SF_INFO opus = {};
    opus.format = SF_FORMAT_OGG | SF_FORMAT_OPUS;
    opus.channels = 2;
    opus.samplerate = 48000;
    if (sf_format_check(&opus))
        formats.append({QStringLiteral("Opus"), QStringLiteral("*.opus")});
    return formats;
}

// The zeroed buffer keeps the text terminated even if the library writes nothing into it.
QString TSndFileDecoderFactory::Version() const {
    char text[128] = {};
    sf_command(nullptr, SFC_GET_LIB_VERSION, text, sizeof(text));
    return QString::fromUtf8(text);
}
