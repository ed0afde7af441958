/*
 * Wraps PortAudio. TPortAudio initialises the library once, lists every device that has output
 * channels, and opens an output on request. TPortAudioOutput owns one stream, whose callback pulls
 * interleaved frames from a TAudioRenderer. Anything PortAudio writes to stderr while it
 * initialises or opens a stream is captured and sent to the debug log line by line. A device with
 * fewer channels than the renderer gets a mono mix of each frame's two samples.
 */
#include "audio/PortAudioOutput.h"

#include "core/ChLog.h"
#include "core/StderrCapture.h"

#include <portaudio.h>

namespace {

constexpr unsigned long FramesPerBuffer = 512;

void LogCaptured(const QString& text) {
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        Log.SendDebug(QStringLiteral("Audio output: ") + line);
}

class TPortAudioOutput : public TAudioOutput {
public:
    // FScratch holds one full buffer of rendered frames and is used only for the mono mix.
    TPortAudioOutput(TAudioRenderer& renderer, int channels, int sampleRate)
        : FRenderer(renderer), FChannels(channels), FSampleRate(sampleRate),
          FScratch(FramesPerBuffer * TAudioOutput::Channels) {}
    // Stopping lets the queued buffers play before the stream is closed.
    ~TPortAudioOutput() override {
        if (FStream) {
            Pa_StopStream(FStream);
            Pa_CloseStream(FStream);
        }
    }

    int SampleRate() const override { return FSampleRate; }

    // A stopped stream keeps the device open, so starting again is quick;
    // it is aborted, not drained, because only silence is left in it.
    void SetRunning(bool running) override {
        // Pa_IsStreamActive gives 1 while running, 0 when stopped and a negative code on error, so
        // an error counts as not running. Nothing happens without a stream or when the stream is
        // already in the wanted state.
        if (!FStream || running == (Pa_IsStreamActive(FStream) == 1))
            return;
        const PaError result = running ? Pa_StartStream(FStream) : Pa_AbortStream(FStream);
        if (result != paNoError)
            Log.SendDebug(QStringLiteral("Unable to %1 audio output: %2")
                              .arg(running ? QStringLiteral("restart") : QStringLiteral("stop"),
                                   QString::fromUtf8(Pa_GetErrorText(result))));
    }

    // Opens with no input, float32 samples at the device's default rate, a fixed 512-frame buffer
    // and the device's high default latency. On a failed open FStream goes back to null, so
    // SetRunning and the destructor leave it alone. A failed start keeps the stream open until the
    // destructor closes it.
    bool Start(int device) {
        PaStreamParameters parameters = {};
        parameters.device = device;
        parameters.channelCount = FChannels;
        parameters.sampleFormat = paFloat32;
        parameters.suggestedLatency = Pa_GetDeviceInfo(device)->defaultHighOutputLatency;
        const PaError opened = Pa_OpenStream(&FStream, nullptr, &parameters, FSampleRate, FramesPerBuffer,
                                             paNoFlag, &TPortAudioOutput::Callback, this);
        if (opened != paNoError) {
            FStream = nullptr;
            Log.SendDebug(QStringLiteral("Unable to open audio output: ") +
                          QString::fromUtf8(Pa_GetErrorText(opened)));
            return false;
        }
        const PaError started = Pa_StartStream(FStream);
        if (started != paNoError)
            Log.SendDebug(QStringLiteral("Unable to start audio output: ") +
                          QString::fromUtf8(Pa_GetErrorText(started)));
        return started == paNoError;
    }

private:
    // Runs on PortAudio's audio thread. It always returns paContinue, so the stream ends only
    // through SetRunning or destruction.
    static int Callback(const void*, void* output, unsigned long frameCount, const PaStreamCallbackTimeInfo*,
                        PaStreamCallbackFlags, void* self) {
        static_cast<TPortAudioOutput*>(self)->Fill(static_cast<float*>(output), int(frameCount));
        return paContinue;
    }

    void Fill(float* output, int frameCount) {
        if (FChannels == TAudioOutput::Channels) {
            // A device with the renderer's channel count takes the frames directly in its own
            // buffer.
            FRenderer.Render(output, frameCount);
            return;
        }
        // A mono device hears both channels; the frames fit: they never exceed FramesPerBuffer.
        FRenderer.Render(FScratch.data(), frameCount);
        // For example, a left sample of 0.8 and a right sample of 0.2 give 0.5.
        for (int i = 0; i < frameCount; ++i)
            output[i] = 0.5f * (FScratch[2 * i] + FScratch[2 * i + 1]);
    }

    TAudioRenderer& FRenderer;
    int FChannels;
    int FSampleRate;
    std::vector<float> FScratch;
    PaStream* FStream = nullptr;
};

} // namespace

// The capture covers only Pa_Initialize, so the host APIs' probing messages reach the debug log. A
// failed initialisation leaves the device list empty and IsAvailable false.
TPortAudio::TPortAudio() {
    TStderrCapture capture;
    FAvailable = Pa_Initialize() == paNoError;
    LogCaptured(capture.Finish());
    if (!FAvailable)
        return;
    const PaDeviceIndex defaultOutput = Pa_GetDefaultOutputDevice();
    // Input-only devices and indices without info are skipped, so a position in FDevices can
    // differ from PaIndex. OpenOutput takes the list position and opens PaIndex.
    for (PaDeviceIndex i = 0; i < Pa_GetDeviceCount(); ++i) {
        const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
        if (!info || info->maxOutputChannels <= 0)
            continue;
        const QString hostApi = QString::fromUtf8(Pa_GetHostApiInfo(info->hostApi)->name);
        FDevices.append({QString::fromUtf8(info->name) + QStringLiteral(" (") + hostApi + QLatin1Char(')'),
                         hostApi, i == defaultOutput, i, info->defaultSampleRate, info->maxOutputChannels});
    }
}

TPortAudio::~TPortAudio() {
    if (FAvailable)
        Pa_Terminate();
}

QString TPortAudio::Version() {
    return QString::fromUtf8(Pa_GetVersionInfo()->versionText);
}

// The channel count is capped at the renderer's, so a six-channel device opens with
// TAudioOutput::Channels. The default rate is truncated to an int, e.g. 44100.0 becomes 44100. If
// the start fails, the output is destroyed here, which closes any stream it opened.
std::unique_ptr<TAudioOutput> TPortAudio::OpenOutput(int index, TAudioRenderer& renderer) const {
    if (!FAvailable || index < 0 || index >= FDevices.size())
        return nullptr;
    const TDevice& device = FDevices[index];
    const int channels = std::min(device.MaxOutputChannels, TAudioOutput::Channels);
    auto output = std::make_unique<TPortAudioOutput>(renderer, channels, int(device.DefaultSampleRate));
    TStderrCapture capture;
    const bool started = output->Start(device.PaIndex);
    LogCaptured(capture.Finish());
    return started ? std::move(output) : nullptr;
}
