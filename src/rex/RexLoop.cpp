/*
 * Chooses the reader by the first four bytes: "CAT " goes to the REX2 reader, "FORM" to the AIFF
 * reader, and anything else is corrupt. Also derives a loop's recorded tempo.
 */
#include "rex/RexLoop.h"

#include "rex/Rex2File.h"
#include "rex/RexAiffFile.h"

#include <cmath>
#include <limits>

TRexLoop ReadRexLoop(TRexBytes file) {
    if (HasId(file, 0, "CAT "))
        return ReadRex2Loop(file);
    if (HasId(file, 0, "FORM"))
        return ReadAiffRexLoop(file);
    RaiseCorrupt();
}

std::uint32_t OriginalTempoOf(std::uint32_t ppqLength, std::uint32_t sampleRate, std::uint64_t loopFrames) {
    if (loopFrames == 0)
        return 0;
    // Example: 61440 ticks is 4 beats; at 44100 Hz over 88200 frames that is 120 BPM, returned as
    // 120000.
    const double beats = double(ppqLength) / kRexTicksPerQuarter;
    const double tempo = beats * 60.0 * sampleRate / double(loopFrames) * 1000.0;
    // The negated test also rejects NaN, and a tempo below 0.001 BPM gives 0.
    if (!(tempo >= 1.0) || tempo > double(std::numeric_limits<std::uint32_t>::max()))
        return 0;
    return std::uint32_t(tempo);
}
