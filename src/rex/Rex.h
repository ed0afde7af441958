#pragma once

#include "core/Exception.h"
#include "rex/RexLoop.h"

#include <QString>

// A failure of the REX loop support.
class ERex : public Exception {
public:
    using Exception::Exception;
};

// The message of an ERex for a REX result code: "REX_ERROR - " and the code's text.
QString RexErrorMessage(int code);

// REX loops (.rx2, .rex, .rcy): their information, and a render of the whole loop at
// its own tempo into a 16-bit WAV file that the audio engine can play like any other.
// The reader and decoder are built in, so creating this cannot fail.
class TRex {
public:
    TRex();
    TRex(const TRex&) = delete;
    TRex& operator=(const TRex&) = delete;

    // Raises EFOpenError when the file cannot be read and ERex when it is no usable loop.
    // Touches nothing of the object, so a scan's reading thread may outlast it.
    static TREXInfo GetInfo(const QString& AFilename);
    // Raises EFOpenError, ERex, or EFCreateError when the WAV file cannot be written.
    // Tempo, in thousandths of a BPM from MinSongTempo to MaxSongTempo, places the
    // slices for a song at that tempo (nothing is stretched); 0 keeps the loop's own.
    void RenderToFile(const QString& InputRexFilename, const QString& OutputWavFilename,
                      std::uint32_t Tempo = 0) const;

    // Frames of the loop at its original tempo: (SampleRate × 1000 × PPQLength) / (OriginalTempo × 256).
    static std::uint64_t RenderFrameCount(const TREXInfo& info);
    // The same at another tempo (thousandths of a BPM).
    static std::uint64_t RenderFrameCount(const TREXInfo& info, std::uint32_t tempo);
    // One rendered value as a 16-bit sample: clipped at ±1.0, otherwise truncated toward zero.
    static std::int16_t FloatToSample(float x);
};
