#pragma once

// How a playing stream is shaped on its way to the output: stretched in time,
// shifted in pitch, and its level changed.
struct TStreamShaping {
    double TimeRatio = 1;  // the played length over the file's length
    double PitchScale = 1; // frequencies are multiplied by this
    float LevelGain = 1;   // a linear factor, before the volume

    bool Stretches() const { return TimeRatio != 1 || PitchScale != 1; }
    // Whether two shapings differ only in level, which changes without a restart.
    bool SoundsLike(const TStreamShaping& other) const {
        return TimeRatio == other.TimeRatio && PitchScale == other.PitchScale;
    }
};
