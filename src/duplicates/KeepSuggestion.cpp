#include "duplicates/KeepSuggestion.h"

#include <algorithm>
#include <limits>
#include <tuple>

namespace {

// An unknown date counts as the newest: nothing says that file came first.
qint64 Age(const TDuplicateFile& file) {
    return file.Modified.isValid() ? -file.Modified.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
}

} // namespace

bool BetterToKeep(const TDuplicateFile& a, const TDuplicateFile& b) {
    const auto rank = [](const TDuplicateFile& f) {
        return std::make_tuple(!f.Lossy, f.SampleRate, f.BitsPerSample, f.Annotated, Age(f));
    };
    const auto ra = rank(a), rb = rank(b);
    if (ra != rb)
        return ra > rb;
    return a.Path < b.Path;
}

size_t SuggestKeep(const std::vector<TDuplicateFile>& files, const std::vector<size_t>& members) {
    return *std::min_element(members.begin(), members.end(),
                             [&](size_t a, size_t b) { return BetterToKeep(files[a], files[b]); });
}
