/*
 * Runs the audio engine. It registers the decoders, opens files into a TAudioStream, and hands the
 * playing stream to the output device's real-time thread through the atomic FPlaying, guarded by a
 * mutex that the output thread only tries. The user-interface thread opens, switches, shapes and
 * closes streams; before freeing a stream it clears or swaps FPlaying and then takes FPlayingLock
 * once, so any Render in progress has let go of the old pointer. Render advances FClock by every
 * block, and both the meters and scheduled starts read that clock. The output starts on Play, and
 * a single-shot idle timer stops it once nothing plays.
 */
#include "audio/AudioEngine.h"

#include "audio/AudioDecoders.h"
#include "audio/AudioErrors.h"
#include "audio/AudioStream.h"
#include "audio/FFmpegDecoder.h"
#include "audio/PortAudioOutput.h"
#include "audio/QuietDecoderLog.h"
#include "audio/SilentOutput.h"
#include "audio/SndFileDecoder.h"
#include "core/ChLog.h"

#include <BuildInfo.h>
#include <QAbstractEventDispatcher>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <sys/stat.h>

namespace {

// Meter units lost per GetVULevel call. A full-scale peak of 32768 falls to zero in 22 calls,
// since 32768 / 1500 rounds up to 22.
constexpr int LevelDecay = 1500;
// Long enough that auditioning one sample after another never waits for the
// device to start; short enough that an idle program soon wakes nothing.
constexpr int OutputIdleMs = 10000;
// The largest level a peak slot can hold; GetVULevel ignores any reading above it.
constexpr int FullScale = 32768;

// Matches a whole mask against the semicolon-separated list, ignoring case. So "*.MP3" counts as
// present, but "*.mp" does not match "*.mp3".
bool HasMask(const QString& extensions, const QString& mask) {
    return extensions.split(QLatin1Char(';')).contains(mask, Qt::CaseInsensitive);
}

TStreamInfo MakeStreamInfo(quint64 fileSize, const TAudioDecoder& decoder, int64_t lengthInFrames) {
    TStreamInfo info;
    info.FileSize = fileSize;
    info.SampleRate = quint32(decoder.SampleRate());
    info.BitsPerSample = quint16(decoder.BitsPerSample());
    // Rounded milliseconds: 132300 frames at 44100 Hz gives 3000.
    info.Duration = quint32(std::llround(double(lengthInFrames) * 1000.0 / decoder.SampleRate()));
    info.Channels = quint16(decoder.Channels());
    return info;
}

// Turns a decoder error into EAudioEngine, whose text carries the decoder's error code. The
// decoder's own message is logged only when no TQuietDecoderLog is active. RaiseAudioError never
// returns, so the catch needs no return.
std::unique_ptr<TAudioDecoder> OpenWith(const TAudioDecoders& decoders, const QString& fileName) {
    try {
        return decoders.Open(fileName);
    } catch (const EAudioDecodeError& e) {
        if (!TQuietDecoderLog::Active())
            Log.SendDebugFmt(QStringLiteral("Unable to open '%s': %s"), {fileName, e.Message()});
        RaiseAudioError(QStringLiteral("Error creating stream from file '") + fileName + QLatin1Char('\''),
                        e.Error());
    }
}

} // namespace

TStreamInfo ReadStreamInfo(const TAudioDecoders& decoders, const QString& fileName) {
    // It is held for the whole call, so OpenWith skips its debug line.
    const TQuietDecoderLog quiet; // the caller reports what fails
    const std::unique_ptr<TAudioDecoder> decoder = OpenWith(decoders, fileName);
    // A negative length is reported as a duration of zero.
    return MakeStreamInfo(quint64(decoder->FileSize()), *decoder,
                          std::max<int64_t>(decoder->LengthInFrames(), 0));
}

// The steps run in order for these reasons. The idle timer is set up before InitDevice, which
// starts it. The engine opens only the silent device 0 here; a real device comes later through
// SetDeviceIndex. FEngineReady must be true before SetVolume, which otherwise does nothing. The
// built-in extensions are set before RegisterDecoders, so that it appends only the formats they
// lack.
TAudioEngine::TAudioEngine() : FDecoders(std::make_shared<TAudioDecoders>()) {
    FOutputIdle.setSingleShot(true);
    FOutputIdle.setInterval(OutputIdleMs);
    QObject::connect(&FOutputIdle, &QTimer::timeout, [this] { StopOutputIfIdle(); });
    Log.SendDebug(QStringLiteral("Starting the audio engine"));
    FPortAudio = std::make_unique<TPortAudio>();
    LogLibraryVersions();
    if (!InitDevice(0)) {
        Log.SendDebug(QStringLiteral("Neither an output device nor the silent device could be started"));
        RaiseAudioError(QStringLiteral("Can't start the audio engine"), TAudioError::Driver);
    }
    FEngineReady = true;
    SetVolume(100);
    FFileExtensions = QStringLiteral("*.wav;*.mp1;*.mp2;*.mp3;*.ogg;*.aif");
    RegisterDecoders();
}

TAudioEngine::~TAudioEngine() {
    // The output is released first. It calls Render until it is destroyed, so no Render can reach
    // the stream that Close frees.
    FOutput.reset();
    Close();
}

void TAudioEngine::LogLibraryVersions() {
    Log.SendDebugFmt(
        QStringLiteral("Audio libraries: %s, %s, PortAudio %s"),
        {TSndFileDecoderFactory().Version(), TFFmpegDecoderFactory().Version(), TPortAudio::Version()});
    Log.SendDebugFmt(QStringLiteral("Audio output devices found: %d"), {FPortAudio->OutputDevices().size()});
}

// Each decoder is registered the way add-ons are: logged, and its formats added to FileExtensions.
void TAudioEngine::RegisterDecoders() {
    // This order is the order in which TAudioDecoders::Open asks the factories, because Add
    // appends.
    std::unique_ptr<TAudioDecoderFactory> factories[] = {std::make_unique<TSndFileDecoderFactory>(),
                                                         std::make_unique<TFFmpegDecoderFactory>()};
    for (std::unique_ptr<TAudioDecoderFactory>& factory : factories) {
        Log.SendDebugFmt(QStringLiteral("Loading plugin %s"), {factory->Name()});
        Log.SendDebugFmt(QStringLiteral("Plugin version %s"), {factory->Version()});
        for (const TDecoderFormat& format : factory->Formats()) {
            // A format whose masks are already listed is neither logged nor added again.
            if (HasMask(FFileExtensions, format.Masks))
                continue;
            Log.SendDebugFmt(QStringLiteral("Plugin adds support for format \"%s\" (%s)"),
                             {format.Name, format.Masks});
            FFileExtensions += QLatin1Char(';') + format.Masks;
        }
        // Ownership moves into the shared decoders, which leaves this array slot empty.
        FDecoders->Add(std::move(factory));
    }
}

std::unique_ptr<TAudioDecoder> TAudioEngine::OpenDecoder(const QString& Filename) const {
    if (!FEngineReady)
        throw EAudioEngine(QStringLiteral("Player is not ready"));
    return OpenWith(*FDecoders, Filename);
}

bool TAudioEngine::Open(const QString& Filename, bool OpenForPlaying, const TStreamShaping& Shaping) {
    if (!FEngineReady)
        throw EAudioEngine(QStringLiteral("Player is not ready"));
    // Close runs first, so a failed open leaves no stream open and FFilename empty.
    Close();
    std::unique_ptr<TAudioDecoder> decoder = OpenDecoder(Filename);
    // A read-only stream gets no playback ring and no feeder thread, and it never becomes
    // FPlaying, so Render never touches it. A playing stream is published only once it is fully
    // built; the release store pairs with the acquire in Render.
    FStream = OpenForPlaying ? std::make_unique<TAudioStream>(std::move(decoder), OutputSampleRate(), FLoop,
                                                              WithEngine(Shaping))
                             : std::make_unique<TAudioStream>(std::move(decoder));
    FFilename = Filename;
    if (OpenForPlaying)
        FPlaying.store(FStream.get(), std::memory_order_release);
    return false;
}

void TAudioEngine::SwitchTo(const QString& Filename, const TStreamShaping& Shaping) {
    // A stream that is paused, stopped or read-only is just replaced through Open; only a playing
    // stream gets the cross-fade.
    if (!IsPlaying() || FStream->IsDecodeOnly()) {
        Open(Filename, true, Shaping);
        return;
    }
    const float position = Position();
    auto next =
        std::make_unique<TAudioStream>(OpenDecoder(Filename), OutputSampleRate(), FLoop, WithEngine(Shaping));
    // The new stream starts at the same fraction of its own length. At position 0.5, a file of
    // 88200 frames starts at frame 44100.
    next->SetPositionInFrames(std::llround(double(next->LengthInFrames()) * double(position)));
    // It is set playing before the handover, so Render plays it from the first block that finds
    // it.
    next->Play(false);
    // The handover runs under both streams' render locks. The output thread therefore renders
    // neither stream while FPlaying swaps, and the old stream's next frames are kept for the fade.
    next->CrossFadeFrom(*FStream, [&] { FPlaying.store(next.get(), std::memory_order_release); });
    { std::lock_guard waitForOutput(FPlayingLock); } // the output thread has let go of the old stream
    // Replacing FStream destroys the old stream, which is allowed only after the wait above.
    FStream = std::move(next);
    FFilename = Filename;
}

void TAudioEngine::SetShaping(const TStreamShaping& Shaping) {
    if (FStream)
        FStream->Reshape(WithEngine(Shaping));
}

TStreamShaping TAudioEngine::WithEngine(TStreamShaping shaping) const {
    shaping.Engine = FStretchEngine;
    return shaping;
}

// Polled with the meters: a stretcher that cannot keep up on this machine is
// replaced by the faster one at once, for this stream and the ones after it.
void TAudioEngine::FallBackIfBehind() {
    if (!FStream || FStretchEngine == TStretchEngine::Faster || !FStream->FellBehind())
        return;
    Log.SendInfo(QStringLiteral("The finer stretcher cannot keep up; previews stretch with the faster one"));
    FStretchEngine = TStretchEngine::Faster;
    // Reapplies the stream's own shaping, which now carries the faster engine through WithEngine.
    FStream->Reshape(WithEngine(FStream->Shaping()));
}

TStreamShaping TAudioEngine::Shaping() const {
    return FStream ? FStream->Shaping() : TStreamShaping{};
}

uint64_t TAudioEngine::Underruns() const {
    return FStream ? FStream->Underruns() : 0;
}

void TAudioEngine::Close() {
    if (!FStream)
        return;
    // FPlaying is cleared before the lock is taken. A Render that starts afterwards finds null and
    // writes silence, and one already running holds the lock until it is done.
    FPlaying.store(nullptr, std::memory_order_release);
    { std::lock_guard waitForOutput(FPlayingLock); } // the output thread has let go of the stream
    FStream.reset();
    FFilename.clear();
}

void TAudioEngine::Play(bool Restart, uint64_t StartClock) {
    if (!FStream)
        return;
    // A stream opened only for reading cannot play, so Play raises a Decode error rather than
    // ignoring the call.
    if (FStream->IsDecodeOnly())
        RaiseAudioError(QStringLiteral("Error playing stream"), TAudioError::Decode);
    FStream->Play(Restart, StartClock);
    // Play restarts the idle countdown, so the output stays on while playback continues.
    KeepOutputRunning();
}

void TAudioEngine::KeepOutputRunning() {
    if (!FOutput)
        return;
    FOutput->SetRunning(true);
    // Without an event loop (the command-line tools) the output simply keeps running.
    if (QAbstractEventDispatcher::instance())
        FOutputIdle.start();
}

void TAudioEngine::StopOutputIfIdle() {
    // While a stream plays the timer is rearmed. The output therefore stops at the first timeout
    // that finds nothing playing, at most OutputIdleMs after playback ends.
    if (IsPlaying())
        FOutputIdle.start();
    else if (FOutput)
        FOutput->SetRunning(false);
}

void TAudioEngine::Pause() {
    if (!FStream)
        return;
    if (FStream->IsDecodeOnly())
        RaiseAudioError(QStringLiteral("Error pausing stream"), TAudioError::Decode);
    // Pausing anything but a playing stream raises NotPlaying.
    if (FStream->State() != TAudioStream::TState::Playing)
        RaiseAudioError(QStringLiteral("Error pausing stream"), TAudioError::NotPlaying);
    FStream->Pause();
}

void TAudioEngine::Stop() {
    if (FStream)
        FStream->Stop();
}

bool TAudioEngine::IsPlaying() const {
    return FStream && FStream->State() == TAudioStream::TState::Playing;
}

float TAudioEngine::Position() const {
    if (!FStream)
        return 0;
    const int64_t length = FStream->LengthInFrames();
    const int64_t position = FStream->PositionInFrames();
    // Returns 0 for an empty or unknown length and before the first frame. Otherwise it returns
    // the fraction played: frame 22050 of 88200 gives 0.25.
    if (length <= 0 || position <= 0)
        return 0;
    return float(double(position) / double(length));
}

void TAudioEngine::SetPosition(float Value) {
    // Value is a fraction of the length, and SetPositionInFrames clamps the resulting frame to 0
    // through the length.
    if (FStream)
        FStream->SetPositionInFrames(std::llround(double(FStream->LengthInFrames()) * Value));
}

int TAudioEngine::PositionInSeconds() const {
    if (!FStream)
        return 0;
    // Frames count at the file's own rate.
    const double seconds = double(FStream->PositionInFrames()) / FStream->Decoder().SampleRate();
    // Multiplying by TimeRatio gives stretched time. For example, 88200 frames at 44100 Hz with a
    // ratio of 1.5 gives 3 seconds.
    return int(std::lround(seconds * FStream->Shaping().TimeRatio));
}

TStreamInfo TAudioEngine::StreamInfo() const {
    if (!FStream)
        throw EAudioEngine(QStringLiteral("Stream not open"));
    // The size as the file is now: it may have changed since it was opened.
    struct stat status = {};
    // When stat fails, it raises EInOutError with the text for errno.
    if (::stat(QFile::encodeName(FFilename).constData(), &status) != 0)
        throw EInOutError(QString::fromLocal8Bit(std::strerror(errno)));
    return MakeStreamInfo(quint64(status.st_size), FStream->Decoder(), FStream->LengthInFrames());
}

TStreamInfo TAudioEngine::ReadStreamInfo(const QString& Filename) const {
    if (!FEngineReady)
        throw EAudioEngine(QStringLiteral("Player is not ready"));
    return ::ReadStreamInfo(*FDecoders, Filename);
}

// A peak meter: it jumps to a new peak at once and falls by a fixed step per call.
void TAudioEngine::GetVULevel(int& L, int& R) {
    FallBackIfBehind();
    if (!FStream) {
        FLevelL = FLevelR = 0;
    } else {
        int left = 0;
        int right = 0;
        // The meter looks back over at least a fiftieth of a second of output, or over two output
        // blocks when those are longer. At 48000 Hz with 512-frame blocks, max(960, 1024) = 1024
        // frames.
        const uint64_t window =
            std::max<uint64_t>(uint64_t(OutputSampleRate() / 50), 2 * uint64_t(FLastBlock.load()));
        FStream->PeakLevels(FClock.load(std::memory_order_acquire), window, left, right);
        // Each call first decays the held level, then jumps to any higher new peak. The meter
        // therefore rises at once and falls steadily.
        FLevelL = std::max(FLevelL - LevelDecay, 0);
        FLevelR = std::max(FLevelR - LevelDecay, 0);
        if (left <= FullScale && left > FLevelL)
            FLevelL = left;
        if (right <= FullScale && right > FLevelR)
            FLevelR = right;
    }
    L = FLevelL;
    R = FLevelR;
}

void TAudioEngine::SetVolume(int Value) {
    if (!FEngineReady)
        return;
    // Values above 100 become 100. A negative value is stored as given but gives a gain of 0, and
    // 150 gives a gain of 1.0.
    Value = std::min(Value, 100);
    FVolume = Value;
    FGain = float(std::max(Value, 0)) / 100.0f;
}

int TAudioEngine::DeviceCount() const {
    return int(FPortAudio->OutputDevices().size());
}

void TAudioEngine::GetDeviceInfo(int Index, TAudioDeviceInfo& Info) const {
    const auto& devices = FPortAudio->OutputDevices();
    // An index out of range leaves Info unchanged.
    if (Index < 0 || Index >= devices.size())
        return;
    Info.Name = devices[Index].Name;
    Info.Driver = devices[Index].Driver;
    Info.Enabled = true;
    Info.Default = devices[Index].IsDefault;
}

// A device that cannot be opened leaves the engine on the silent device: a saved
// device that has gone must not stop the program.
void TAudioEngine::SetDeviceIndex(int Value) {
    FreeDevice();
    // The open stream is closed because it was built for the old output's sample rate.
    Close();
    // Value is zero-based while device 0 is the silent device, so InitDevice gets Value + 1. If
    // that device fails, the silent device is tried next.
    if (!InitDevice(Value + 1) && !InitDevice(0))
        throw EAudioEngine(QStringLiteral("Can't start the audio engine"));
}

int TAudioEngine::OutputSampleRate() const {
    // With no output, streams are built for 44100 Hz.
    return FOutput ? FOutput->SampleRate() : 44100;
}

QString TAudioEngine::Version() const {
    return QStringLiteral("%1.%2").arg(BuildInfo::VersionMajor).arg(BuildInfo::VersionMinor);
}

bool TAudioEngine::InitDevice(int device) {
    TAudioRenderer& renderer = *this;
    // PortAudio's index is one less than the engine's device number.
    if (device == 0)
        FOutput = std::make_unique<TSilentOutput>(renderer);
    else
        FOutput = FPortAudio->OpenOutput(device - 1, renderer);
    // On failure FOutput stays null and FDevice keeps its earlier value.
    if (!FOutput)
        return false;
    FDevice = device;
    Log.SendDebugFmt(QStringLiteral("Audio output on device %d at %d Hz"), {device, FOutput->SampleRate()});
    KeepOutputRunning();
    return true;
}

void TAudioEngine::FreeDevice() {
    FOutput.reset();
}

// Runs on the output thread and never waits. If the UI thread holds FPlayingLock while swapping or
// freeing the stream, the block is silence.
void TAudioEngine::Render(float* stereoFrames, int frameCount) noexcept {
    const uint64_t clock = FClock.load(std::memory_order_relaxed);
    TAudioStream* stream = nullptr;
    if (FPlayingLock.try_lock()) {
        stream = FPlaying.load(std::memory_order_acquire);
        if (stream)
            stream->Render(stereoFrames, frameCount, FGain.load(std::memory_order_relaxed), clock);
        FPlayingLock.unlock();
    }
    if (!stream)
        std::fill_n(stereoFrames, size_t(frameCount) * TAudioOutput::Channels, 0.0f);
    // The clock advances by every block, even a silent one, so the meters and scheduled starts
    // keep time. The release store pairs with the acquire loads in OutputClock and GetVULevel.
    FLastBlock.store(frameCount, std::memory_order_relaxed);
    FClock.store(clock + uint64_t(frameCount), std::memory_order_release);
}
