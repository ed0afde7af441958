#pragma once

#include "audio/AudioOutput.h"
#include "audio/StreamShaping.h"
#include "core/Exception.h"

#include <QString>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

class TAudioDecoder;
class TAudioDecoders;
class TAudioStream;
class TPortAudio;

// A failure of the audio engine.
class EAudioEngine : public Exception {
public:
    using Exception::Exception;
};

// What the scanner records of an opened file.
struct TStreamInfo {
    quint64 FileSize = 0;
    quint32 SampleRate = 0;
    quint16 BitsPerSample = 0; // 0 when the format has no resolution of its own
    quint32 Duration = 0;      // milliseconds
    quint16 Channels = 0;
};

struct TAudioDeviceInfo {
    QString Name;
    QString Driver;
    bool Enabled = false;
    bool Default = false;
};

// What TAudioEngine::Open(fileName, false) and StreamInfo would tell (the size
// as the file was opened), without touching the engine's stream; safe on any
// thread, so files can be read ahead of a scan. Raises what Open raises, and
// leaves the diagnostic log alone: the caller reports what fails.
TStreamInfo ReadStreamInfo(const TAudioDecoders& decoders, const QString& fileName);

// The program's audio engine: at most one open stream, for playing or for
// reading its information only, played on one output device. Device 0 is the
// built-in silent device; devices 1… are the real output devices, whose
// zero-based index is DeviceIndex. Everything but the output thread runs on
// the user-interface thread.
class TAudioEngine : private TAudioRenderer {
public:
    TAudioEngine();
    ~TAudioEngine() override;
    TAudioEngine(const TAudioEngine&) = delete;
    TAudioEngine& operator=(const TAudioEngine&) = delete;

    bool EngineReady() const { return FEngineReady; }
    const QString& FileExtensions() const { return FFileExtensions; }
    const QString& FileName() const { return FFilename; }
    // The decoders, shared with whoever needs streams of its own (the waveform).
    const TAudioDecoders& Decoders() const { return *FDecoders; }
    // A share in them for a worker that may outlast the engine (a read held up by slow storage).
    std::shared_ptr<const TAudioDecoders> SharedDecoders() const { return FDecoders; }

    // Closes any open stream and opens Filename; raises EAudioEngine on failure.
    // The result is always false: callers rely on the exception.
    bool Open(const QString& Filename, bool OpenForPlaying, const TStreamShaping& Shaping = {});
    // Plays Filename in place of the playing stream, from the same share of its
    // length, cross-faded from it as a restart is (a loop rendered anew at
    // another tempo); opens it as Open does when nothing plays. Raises as Open.
    void SwitchTo(const QString& Filename, const TStreamShaping& Shaping);
    // Shapes the playing stream anew: a new level ramps in, a new stretch or
    // pitch restarts it where it stands with a short cross-fade. Streams stretch
    // with the finer engine until one falls behind; from then on with the faster.
    void SetShaping(const TStreamShaping& Shaping);
    TStretchEngine StretchEngine() const { return FStretchEngine; }
    // How the open stream plays; the plain shaping when none is open.
    TStreamShaping Shaping() const;
    // Times the output found the playing stream's feed behind since it was opened.
    uint64_t Underruns() const;
    void Close();
    // StartClock: the output clock's frame to start at (OutputClock), 0 for at once.
    void Play(bool Restart, uint64_t StartClock = 0);
    // Frames the output has played since the engine started: the preview's clock.
    uint64_t OutputClock() const { return FClock.load(std::memory_order_acquire); }
    void Pause();
    void Stop();
    bool IsPlaying() const;

    float Position() const;
    void SetPosition(float Value);
    // Seconds played, in the stretched time when the stream is stretched.
    int PositionInSeconds() const;
    TStreamInfo StreamInfo() const;
    // ReadStreamInfo through the engine's decoders.
    TStreamInfo ReadStreamInfo(const QString& Filename) const;
    void GetVULevel(int& L, int& R);

    int Volume() const { return FVolume; }
    void SetVolume(int Value);
    bool Loop() const { return FLoop.load(); }
    void SetLoop(bool Value) { FLoop = Value; }

    int DeviceCount() const;
    void GetDeviceInfo(int Index, TAudioDeviceInfo& Info) const;
    int DeviceIndex() const { return FDevice - 1; }
    void SetDeviceIndex(int Value);
    int OutputSampleRate() const;
    QString Version() const;

private:
    void Render(float* stereoFrames, int frameCount) noexcept override;
    void LogLibraryVersions();
    void RegisterDecoders();
    bool InitDevice(int device);
    void FreeDevice();
    std::unique_ptr<TAudioDecoder> OpenDecoder(const QString& Filename) const;
    TStreamShaping WithEngine(TStreamShaping shaping) const;
    void FallBackIfBehind();
    // The output runs from Play until nothing has played for a while.
    void KeepOutputRunning();
    void StopOutputIfIdle();

    bool FEngineReady = false;
    QString FFileExtensions;
    QString FFilename;
    int FLevelL = 0;
    int FLevelR = 0;
    std::atomic<bool> FLoop = false;
    std::unique_ptr<TAudioStream> FStream;
    int FVolume = 0;
    TStretchEngine FStretchEngine = TStretchEngine::Finer;

    std::shared_ptr<TAudioDecoders> FDecoders;
    std::unique_ptr<TPortAudio> FPortAudio;
    std::unique_ptr<TAudioOutput> FOutput; // after FPortAudio: closed before PortAudio ends
    QTimer FOutputIdle;
    int FDevice = 0;
    // Shared with the output thread.
    std::atomic<TAudioStream*> FPlaying = nullptr;
    std::mutex FPlayingLock; // tried, never waited for, by the output thread
    std::atomic<float> FGain = 1.0f;
    std::atomic<uint64_t> FClock = 0;
    std::atomic<int> FLastBlock = 0;
};
