#pragma once

#include "analysis/OnsetEnvelope.h"

// A loop's tempo, or none for a one-shot.
struct TLoopTempo {
    bool IsLoop = false;
    double Bpm = 0;
    int Beats = 0;
    double Strength = 0; // how clearly the beat grid stands out of the onsets, 0…1
};

// Decides whether a sound of the given length with these onsets is a loop, and
// finds its tempo. A loop is nearly always cut to a whole number of beats, so the
// tempos that fit the length (beats = 1, 2, 3, 4, 6, 8, 12, 16, …) are the
// candidates; each is scored by how much stronger the onsets fall on its beats
// than between them, times a mild preference for tempos near 120 BPM that settles
// half/double ties.
TLoopTempo EstimateLoopTempo(const TOnsetEnvelope& envelope, double seconds);
