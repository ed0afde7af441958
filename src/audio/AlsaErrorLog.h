#pragma once

#include <array>
#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <thread>

// ALSA reports its errors through one process-wide handler, called on whichever
// thread met the error, the audio output's real-time thread included. While this
// lives, the handler only formats the message into a slot set aside beforehand,
// without locks, allocation or file access; a thread of its own writes the
// messages to the debug log. Only one may live at a time.
class TAlsaErrorLog {
public:
    TAlsaErrorLog();
    // Removes the handler (no ALSA call may be running any more) and logs what is left.
    ~TAlsaErrorLog();
    TAlsaErrorLog(const TAlsaErrorLog&) = delete;
    TAlsaErrorLog& operator=(const TAlsaErrorLog&) = delete;

    // What the handler does: safe on a real-time thread. A message that finds
    // every slot taken is dropped.
    void Post(const char* format, va_list arguments) noexcept;

private:
    static constexpr size_t SlotCount = 64;
    struct TSlot {
        std::atomic<size_t> Sequence; // the slot's turn: written when it equals the write position
        char Text[256];
    };

    void Forward();
    void LogWaiting();

    std::array<TSlot, SlotCount> FSlots;
    std::atomic<size_t> FWritePosition = 0;
    size_t FReadPosition = 0;          // the forwarding thread's only
    std::atomic<uint32_t> FPosted = 0; // changes with every message, and to stop
    std::atomic<bool> FStopping = false;
    std::thread FThread;
};
