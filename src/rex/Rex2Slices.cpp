#include "rex/Rex2Slices.h"

#include <algorithm>

namespace {

// Transient markers and slices that start after the loop do not play.
std::vector<TRex2Slice> PlayableSlices(std::vector<TRex2Slice> slices, std::uint32_t loopEnd) {
    std::erase_if(slices,
                  [&](const TRex2Slice& slice) { return slice.Length <= 1 || slice.Start >= loopEnd; });
    std::stable_sort(slices.begin(), slices.end(),
                     [](const TRex2Slice& a, const TRex2Slice& b) { return a.Start < b.Start; });
    return slices;
}

} // namespace

TRex2Layout LayOutRex2Loop(std::vector<TRex2Slice> slices, std::uint32_t loopStart, std::uint32_t loopEnd,
                           bool silenceSelected) {
    const std::vector<TRex2Slice> playable = PlayableSlices(std::move(slices), loopEnd);
    const std::uint32_t firstSlice = playable.empty() ? loopEnd : playable.front().Start;
    TRex2Layout layout;
    layout.Segments.reserve(playable.size() + 1);
    layout.RegionStart = std::min(loopStart, firstSlice);
    layout.RegionEnd = loopEnd;
    // A loop without slices is one leading slice from its start to its end.
    if (layout.RegionStart < firstSlice)
        layout.Segments.push_back(TRexSegment{layout.RegionStart, firstSlice - layout.RegionStart, 0.0});
    for (std::size_t i = 0; i < playable.size(); ++i) {
        const TRex2Slice& slice = playable[i];
        const std::uint32_t stretchEnd = i + 1 < playable.size() ? playable[i + 1].Start : loopEnd;
        // A silent slice keeps its place, so that at other tempi the slice before it still ends there.
        const std::uint32_t sounding =
            silenceSelected && slice.Selected ? 0 : std::min(slice.Length, stretchEnd - slice.Start);
        layout.Segments.push_back(
            TRexSegment{slice.Start, sounding, double(slice.Start - layout.RegionStart)});
    }
    layout.SliceCount = std::uint32_t(layout.Segments.size());
    return layout;
}
