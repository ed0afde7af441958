#include "duplicates/KeepSuggestion.h"

#include <algorithm>
#include <limits>
#include <tuple>

namespace {

// A higher rate counts when at least this share of the file's energy (-50 dB)
// lies above the lower rate's Nyquist frequency. Copies resampled up from 44.1 kHz
// on the development set keep 62 dB and more below their energy there.
constexpr double LeastShareAbove = 1e-5;

// An unknown date counts as the newest: nothing says that file came first.
double Age(const TDuplicateFile& file) {
    return file.ModifiedDay != 0 ? -file.ModifiedDay : -std::numeric_limits<double>::infinity();
}

std::vector<int> RatesOf(const std::vector<TDuplicateFile>& files, const std::vector<size_t>& members) {
    std::vector<int> rates;
    for (const size_t member : members)
        rates.push_back(files[member].SampleRate);
    std::sort(rates.begin(), rates.end());
    rates.erase(std::unique(rates.begin(), rates.end()), rates.end());
    return rates;
}

std::vector<int> CarriedRates(const std::vector<TDuplicateFile>& files, const std::vector<size_t>& members,
                              const TSpectrumOf& spectrumOf) {
    const std::vector<int> rates = RatesOf(files, members);
    std::vector<int> carried;
    for (const size_t member : members) {
        const TDuplicateFile& file = files[member];
        if (rates.size() < 2 || file.SampleRate == rates.front())
            carried.push_back(file.SampleRate);
        else
            carried.push_back(CarriedRate(file, spectrumOf(member).get(), rates));
    }
    return carried;
}

} // namespace

int CarriedRate(const TDuplicateFile& file, const TPowerSpectrum* spectrum, const std::vector<int>& rates) {
    int carried = file.SampleRate;
    for (auto lower = rates.rbegin(); lower != rates.rend(); ++lower) {
        if (*lower >= file.SampleRate)
            continue;
        if (spectrum && spectrum->ShareAbove(*lower / 2.0) >= LeastShareAbove)
            break;
        carried = *lower;
    }
    return carried;
}

size_t SuggestKeep(const std::vector<TDuplicateFile>& files, const std::vector<size_t>& members,
                   const TSpectrumOf& spectrumOf) {
    const std::vector<int> carried = CarriedRates(files, members, spectrumOf);
    const auto rank = [&](size_t k) {
        const TDuplicateFile& f = files[members[k]];
        return std::make_tuple(!f.Lossy, carried[k], f.BitsPerSample, f.Annotated, Age(f));
    };
    size_t best = 0;
    for (size_t k = 1; k < members.size(); ++k) {
        const auto candidate = rank(k), kept = rank(best);
        if (candidate > kept || (candidate == kept && files[members[k]].Path < files[members[best]].Path))
            best = k;
    }
    return members[best];
}
