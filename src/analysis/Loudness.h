#pragma once

#include "analysis/DecodedSample.h"

// The EBU R128 / ITU-R BS.1770 loudness of a whole file.
struct TLoudness {
    double Lufs = 0;            // integrated loudness; -inf for digital silence
    bool ShortFallback = false; // shorter than one 400 ms block: see MeasureLoudness
    double TruePeakDb = 0;      // the highest true peak over all channels, dBTP; -inf for silence
};

// Integrated loudness and true peak with libebur128, over the file's own channels
// at its own rate.
//
// Integrated loudness needs at least one complete 400 ms gating block. A shorter
// sound has none, and a meter that reports -70 LUFS for it only says that nothing
// passed the gate. For such a sound the loudness is instead measured as one block
// spanning the sound's whole length: the K-weighted mean square over all its
// samples, channel-weighted as BS.1770 does, gated at -70 LUFS (a quieter sound is
// reported as silent, -inf).
TLoudness MeasureLoudness(const TDecodedSample& sample);
