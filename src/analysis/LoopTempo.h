#pragma once

#include "analysis/OnsetEnvelope.h"

// A loop's tempo, or none for a one-shot.
struct TLoopTempo {
    bool IsLoop = false;
    double Bpm = 0;
    int Beats = 0;
    double Periodicity = 0; // how strongly the onsets repeat at the beat, 0…1
};

// Decides whether a sound of the given length with these onsets is a loop, and
// finds its tempo. A loop is nearly always cut to a whole number of beats, so the
// tempos that fit the length (1, 2, 3, 4, 6, 8, 12, 16, … beats) are the only
// candidates. Each is scored by the envelope's circular autocorrelation at one,
// two and four beats (a loop wraps around), times a preference for about two
// onsets a beat (which tells 85 from 170 BPM, where the length cannot) and a mild
// one for tempos near 120 BPM.
TLoopTempo EstimateLoopTempo(const TOnsetEnvelope& envelope, double seconds);
