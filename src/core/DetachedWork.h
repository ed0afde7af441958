#pragma once

#include <chrono>

// Counts the threads left to end on their own (a scan held up by storage that
// stopped answering). The program waits a little for them when it quits; when
// some are still held up, it ends without freeing what they use (see
// main()), so nothing runs on freed memory.
class TDetachedWork {
public:
    // Held by the thread for as long as it runs.
    class TToken {
    public:
        TToken();
        ~TToken();
        TToken(TToken&& other) noexcept;
        TToken& operator=(TToken&&) = delete;
        TToken(const TToken&) = delete;
        TToken& operator=(const TToken&) = delete;

    private:
        bool FHeld = true;
    };

    static TToken Begin() { return TToken(); }
    static int Running();
    // Waits up to the timeout for every detached thread to end; true when none runs.
    static bool WaitAll(std::chrono::milliseconds timeout);
};
