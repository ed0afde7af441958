#pragma once

#include "rex/RexLoop.h"

#include <cstdint>
#include <vector>

// One SLCE entry of a REX2 file.
struct TRex2Slice {
    std::uint32_t Start = 0;
    std::uint32_t Length = 0; // frames the slice sounds; 1 or less marks a transient, not a slice
    bool Selected = false;
};

// What the slices make of a REX2 loop: the region that plays, how many slices it holds,
// and the runs of audio that sound in it.
struct TRex2Layout {
    std::uint32_t RegionStart = 0;
    std::uint32_t RegionEnd = 0;
    std::uint32_t SliceCount = 0;
    std::vector<TRexSegment> Segments;
};

// Lays the slices out over the loop that SINF gives (loopStart..loopEnd). The region
// starts at the earlier of loopStart and the first slice; audio before the first slice
// is a leading slice of its own. Each slice owns the stretch up to the next slice (or the
// loop end) and sounds for its stored length within it; silenceSelected makes the
// selected slices silent.
TRex2Layout LayOutRex2Loop(std::vector<TRex2Slice> slices, std::uint32_t loopStart, std::uint32_t loopEnd,
                           bool silenceSelected);
