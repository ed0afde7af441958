/*
 * Anchors a beat grid at an origin frame: NextBeat restarts the grid when tempo or rate change or
 * the clock runs backwards, and Follow moves it onto a beat given from outside.
 */
#include "preview/BeatClock.h"

#include <cmath>

uint64_t TBeatClock::NextBeat(uint64_t now, double tempo, int rate) {
    if (!FRunning || tempo != FTempo || rate != FRate || now < FOrigin) {
        FRunning = true;
        FOrigin = now;
        FTempo = tempo;
        FRate = rate;
        return now;
    }
    const double beat = rate * 60.0 / tempo;
    // Example: 120 BPM at 48000 Hz gives beats of 24000 frames, so a request 30000 frames past the
    // origin rounds up to the beat 48000 frames past it.
    const double beats = std::ceil(double(now - FOrigin) / beat);
    return FOrigin + uint64_t(std::llround(beats * beat));
}

uint64_t TBeatClock::Follow(uint64_t now, uint64_t untilBeat, double tempo, int rate) {
    FRunning = true;
    FOrigin = now + untilBeat;
    FTempo = tempo;
    FRate = rate;
    return FOrigin;
}
