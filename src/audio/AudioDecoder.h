#pragma once

#include "core/Exception.h"
#include "core/RegularFile.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <memory>

// Why a file could not be decoded, in the engine's error vocabulary
// (the numbers are the codes of the error-text table in AudioErrors.h).
enum class TAudioError : int {
    Unknown = -1,
    Memory = 1,
    FileOpen = 2,
    Driver = 3,
    Handle = 5,
    Position = 7,
    Init = 8,
    IllegalParameter = 20,
    Device = 23,
    NotPlaying = 24,
    Decode = 38,
    FileFormat = 41,
    Codec = 44,
};

class EAudioDecodeError : public Exception {
public:
    EAudioDecodeError(TAudioError error, const QString& message) : Exception(message), FError(error) {}
    TAudioError Error() const { return FError; }

private:
    TAudioError FError;
};

// Opens a sample file for a decoder. Raises EAudioDecodeError(FileOpen) when it
// is missing, unreadable or not a regular file.
inline TRegularFile OpenAudioFile(const QString& fileName) {
    TRegularFile file = TRegularFile::Open(fileName);
    if (!file.IsOpen())
        throw EAudioDecodeError(TAudioError::FileOpen, file.ErrorText());
    return file;
}

// One open audio file, decoded to interleaved 32-bit float frames.
class TAudioDecoder {
public:
    virtual ~TAudioDecoder() = default;

    virtual int SampleRate() const = 0;
    virtual int Channels() const = 0;
    // Resolution of the file's own samples in bits; 0 for formats without one (MP3, Vorbis, …).
    virtual int BitsPerSample() const = 0;
    // Length in frames: exact where the format tells it, otherwise the best estimate.
    virtual int64_t LengthInFrames() const = 0;
    // False when this decoder may report the length, and stop decoding, short of
    // the file's end: another decoder that reads the format fully is preferred.
    virtual bool LengthIsReliable() const { return true; }
    // The file's size in bytes when it was opened.
    virtual qint64 FileSize() const = 0;

    // Reads up to frameCount frames into buffer (frameCount × Channels() floats).
    // Returns the number of frames read; 0 at the end of the stream or when the
    // rest of the file cannot be decoded.
    virtual int64_t Read(float* buffer, int64_t frameCount) = 0;
    // Moves to the given frame; false when the file cannot seek there.
    virtual bool Seek(int64_t frame) = 0;
};

// A file format a decoder adds, as the engine lists it.
struct TDecoderFormat {
    QString Name;
    QString Masks; // "*.wma" or "*.m4a;*.mp4"
};

// Something that can open files: libsndfile, FFmpeg.
class TAudioDecoderFactory {
public:
    virtual ~TAudioDecoderFactory() = default;

    virtual QString Name() const = 0;
    virtual QString Version() const = 0;
    // The formats it reads beyond the engine's basic set.
    virtual QList<TDecoderFormat> Formats() const = 0;

    // Opens fileName (a regular file). Raises EAudioDecodeError: FileFormat when
    // this factory does not know the format, Codec when it knows the container but
    // not the encoding, FileOpen when the file cannot be read.
    virtual std::unique_ptr<TAudioDecoder> Open(const QString& fileName) const = 0;
};
