#pragma once

#include <cstdint>

// The preview's running beat: a grid at the song's tempo laid over the output's
// clock (its frame count) from where a loop first started on the beat, so that
// loop after loop starts in time with the ones before.
class TBeatClock {
public:
    // The output frame a loop asked to start at `now` starts at: the grid's next
    // beat, or `now` itself when no grid runs at this tempo and rate (a new one
    // then starts there).
    uint64_t NextBeat(uint64_t now, double tempo, int rate);
    // Lays the grid on a beat given from outside (a Link session's), `untilBeat`
    // frames after `now`, and returns that beat's frame.
    uint64_t Follow(uint64_t now, uint64_t untilBeat, double tempo, int rate);

private:
    bool FRunning = false;
    uint64_t FOrigin = 0;
    double FTempo = 0;
    int FRate = 0;
};
