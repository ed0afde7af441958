/*
 * Passes ALSA's error messages to the debug log through a lock-free, bounded queue. The
 * process-wide handler hands each message to the current TAlsaErrorLog, whose Post formats it into
 * a free slot. A forwarding thread waits on a counter and writes the filled slots to the log in
 * order. Each slot's sequence number tells whether it is free for the writer at a given position
 * or filled for the reader. Destruction unhooks the handler, wakes the thread and drains whatever
 * is left.
 */
#include "audio/AlsaErrorLog.h"

#include "core/ChLog.h"

#include <alsa/asoundlib.h>
#include <cstdio>

namespace {

// While this is null, the handler drops every message.
std::atomic<TAlsaErrorLog*> CurrentLog = nullptr;

void HandleAlsaError(const char*, int, const char*, int, const char* format, ...) {
    TAlsaErrorLog* log = CurrentLog.load(std::memory_order_acquire);
    if (!log)
        return;
    va_list arguments;
    va_start(arguments, format);
    log->Post(format, arguments);
    va_end(arguments);
}

} // namespace

TAlsaErrorLog::TAlsaErrorLog() {
    for (size_t i = 0; i < SlotCount; ++i)
        FSlots[i].Sequence.store(i, std::memory_order_relaxed);
    FThread = std::thread([this] { Forward(); });
    // The pointer is published only once the slots and thread are ready, and the handler is
    // installed after it.
    CurrentLog.store(this, std::memory_order_release);
    snd_lib_error_set_handler(&HandleAlsaError);
}

TAlsaErrorLog::~TAlsaErrorLog() {
    TAlsaErrorLog* self = this;
    // The pointer is cleared, and the handler removed, only if it still points to this instance.
    if (CurrentLog.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel))
        snd_lib_error_set_handler(nullptr);
    FStopping.store(true, std::memory_order_release);
    // Changing the counter makes the thread's wait return, so it sees FStopping and stops.
    FPosted.fetch_add(1, std::memory_order_release);
    FPosted.notify_one();
    FThread.join();
}

// A bounded queue for many writers: each claims the next position whose slot
// has been read, so a writer never waits for the reader or for another writer.
void TAlsaErrorLog::Post(const char* format, va_list arguments) noexcept {
    size_t position = FWritePosition.load(std::memory_order_relaxed);
    TSlot* slot = nullptr;
    for (;;) {
        slot = &FSlots[position % SlotCount];
        // A turn of 0 means the slot is free at this position. A negative turn means the reader
        // has not yet freed it: position 64 on slot 0 still holding sequence 1 gives -63. A
        // positive turn means another writer claimed the position, so the current one is reloaded.
        const auto turn = std::ptrdiff_t(slot->Sequence.load(std::memory_order_acquire) - position);
        if (turn < 0)
            return; // every slot holds an unread message
        if (turn == 0 &&
            FWritePosition.compare_exchange_weak(position, position + 1, std::memory_order_relaxed))
            break;
        if (turn > 0)
            position = FWritePosition.load(std::memory_order_relaxed);
    }
    std::vsnprintf(slot->Text, sizeof(slot->Text), format, arguments);
    // Storing position + 1 marks the slot as filled for the reader, which is waiting at exactly
    // this position.
    slot->Sequence.store(position + 1, std::memory_order_release);
    FPosted.fetch_add(1, std::memory_order_release);
    FPosted.notify_one();
}

void TAlsaErrorLog::Forward() {
    for (;;) {
        // The counter is read before draining, so a message posted during LogWaiting changes it
        // and the wait returns at once.
        const uint32_t seen = FPosted.load(std::memory_order_acquire);
        LogWaiting();
        if (FStopping.load(std::memory_order_acquire))
            break;
        FPosted.wait(seen, std::memory_order_acquire);
    }
    // After the stop, a final pass logs the messages posted last.
    LogWaiting();
}

void TAlsaErrorLog::LogWaiting() {
    for (;;) {
        TSlot& slot = FSlots[FReadPosition % SlotCount];
        if (slot.Sequence.load(std::memory_order_acquire) != FReadPosition + 1)
            return;
        const QString text = QString::fromLocal8Bit(slot.Text);
        // The text is copied before the slot is freed. Storing read position + SlotCount frees it
        // for the writer one lap later: position 5 becomes 69.
        slot.Sequence.store(FReadPosition + SlotCount, std::memory_order_release);
        ++FReadPosition;
        Log.SendDebug(QStringLiteral("ALSA: ") + text);
    }
}
