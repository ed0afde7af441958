#include "audio/AlsaErrorLog.h"

#include "core/ChLog.h"

#include <QFile>
#include <QTemporaryDir>
#include <alsa/asoundlib.h>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Makes ALSA report an error on the calling thread.
void MeetAnAlsaError() {
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, "crateon_no_such_device", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) == 0)
        snd_pcm_close(pcm);
}

// Everything written to the FIFO until a line holding text, or until writers stop.
QByteArray ReadUntil(const QByteArray& fifo, const QByteArray& text) {
    QByteArray read;
    const int descriptor = ::open(fifo.constData(), O_RDONLY); // waits for the log's writer
    char buffer[4096];
    ssize_t got = 0;
    while (!read.contains(text) && (got = ::read(descriptor, buffer, sizeof(buffer))) > 0)
        read.append(buffer, got);
    ::close(descriptor);
    return read;
}

} // namespace

// The thread that meets an ALSA error may be the audio output's real-time thread:
// it must never wait for the log. A log file that is a FIFO nobody reads makes
// every write to it wait, so the error is met while the log cannot be written.
TEST(AlsaErrorLog, TheThreadMeetingAnErrorNeverWaitsForTheLog) {
    QTemporaryDir dir;
    const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("blocked.log")));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    const QString savedLog = Log.FileName();
    Log.SetFileName(QFile::decodeName(fifo));
    {
        TAlsaErrorLog alsaErrors;
        std::future<void> meeting = std::async(std::launch::async, &MeetAnAlsaError);
        const bool returned = meeting.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
        EXPECT_TRUE(returned) << "the thread that met the error waited for the log";
        // The message reaches the log once it can be written.
        EXPECT_TRUE(ReadUntil(fifo, "crateon_no_such_device").contains("ALSA: "));
        if (!returned) { // let a blocked writer go
            Log.SetFileName(savedLog);
            ReadUntil(fifo, "\n");
        }
    }
    Log.SetFileName(savedLog);
}
