#pragma once

// While a thread reads files for a scan, a file the decoders cannot read is the
// scan's business: it goes to the scan's own error log, and the diagnostic log
// gets no line (nor the decoder libraries' chatter) for every broken sample.
// Marks the calling thread as quiet for the lifetime of this object.
class TQuietDecoderLog {
public:
    TQuietDecoderLog() { ++FDepth; }
    ~TQuietDecoderLog() { --FDepth; }
    TQuietDecoderLog(const TQuietDecoderLog&) = delete;
    TQuietDecoderLog& operator=(const TQuietDecoderLog&) = delete;

    static bool Active() { return FDepth > 0; }

private:
    static inline thread_local int FDepth = 0;
};
