#pragma once

// Which of Rubber Band's real-time engines stretches: the finer one sounds
// better, the faster one takes a fraction of its processor time.
enum class TStretchEngine { Faster, Finer };

// How a playing stream is shaped on its way to the output: stretched in time,
// shifted in pitch, and its level changed.
struct TStreamShaping {
    double TimeRatio = 1;  // the played length over the file's length
    double PitchScale = 1; // frequencies are multiplied by this
    float LevelGain = 1;   // a linear factor, before the volume
    TStretchEngine Engine = TStretchEngine::Finer;
    // At LevelGain the sound's true peaks would pass the ceiling: a look-ahead
    // limiter (TPeakLimiter) holds them under it.
    bool LimitPeaks = false;

    bool Stretches() const { return TimeRatio != 1 || PitchScale != 1; }
    // Whether two shapings differ only in level, which changes without a restart.
    bool SoundsLike(const TStreamShaping& other) const {
        return TimeRatio == other.TimeRatio && PitchScale == other.PitchScale && Engine == other.Engine &&
               LimitPeaks == other.LimitPeaks;
    }
};
