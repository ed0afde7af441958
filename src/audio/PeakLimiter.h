#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <vector>

// The highest true peak the preview lets through, in dBTP.
inline constexpr double TruePeakCeilingDb = -1;

// A look-ahead true-peak limiter for interleaved stereo frames on the feeder's
// thread. The output applies a level (the drive) after it; the limiter lowers
// the frames just enough that their true peaks, at that level, stay under the
// ceiling. It sees a few milliseconds ahead, so the gain glides down before a
// peak instead of cutting into it, and comes back up smoothly after.
//
// Its output follows its input by the look-ahead: frames wait until the ones
// after them have been seen (Held), then are pending for the ring. Positions
// are not shifted: every frame comes out, in order, as the one it went in as.
class TPeakLimiter {
public:
    explicit TPeakLimiter(int sampleRate, double ceilingDb = TruePeakCeilingDb);

    // The level applied after the limiter, a linear factor.
    void SetDrive(float drive) { FDrive = drive; }
    // Starts again as new: held and pending frames are dropped.
    void Reset();
    // Takes every frame; those whose look-ahead is complete become pending.
    void Process(const float* stereo, std::size_t frames);
    // Releases the held frames as if silence followed: the end of the sound.
    void Finish();

    std::size_t Held() const { return FDelay.size() / 2; }
    std::size_t Pending() const { return FPending.size() / 2 - FTaken; }
    const float* PendingFrames() const { return FPending.data() + 2 * FTaken; }
    void Take(std::size_t frames);
    // The look-ahead in frames.
    std::size_t LookAhead() const { return FLookAhead; }

private:
    float Look(float left, float right);
    void Release(float gain);
    float PeakOfNewest() const;
    float WantedGain(float peak);
    float HeldMinimum(float gain);
    float Smoothed(float gain);

    static constexpr int Taps = 12;  // per phase of the 4× interpolator
    static constexpr int Phases = 3; // the points between two samples

    float FCeiling;
    float FDrive = 1;
    float FReleaseStep;
    std::size_t FHold;      // frames the minimum is held and averaged over
    std::size_t FLookAhead; // frames between a frame's arrival and its leaving
    std::array<std::array<float, Taps>, Phases> FKernel{};
    std::array<std::array<float, Taps>, 2> FHistory{}; // the last Taps samples of each channel
    int FHistoryAt = 0;
    float FReleased = 1;                               // the wanted gain, recovering at the release rate
    std::deque<std::pair<std::size_t, float>> FMinima; // the held minimum's candidates: (frame, gain)
    std::deque<float> FAveraged;                       // the last FHold held minima
    double FAverageSum = 0;
    std::size_t FFrame = 0;
    std::deque<float> FDelay; // frames waiting for their gain, interleaved
    std::vector<float> FPending;
    std::size_t FTaken = 0;
};
