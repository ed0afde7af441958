#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <vector>

// A 1 ms timer that notes the gaps between its turns while the meter lives: the
// window serves its events at least that often. A zero-interval timer would
// keep the window's thread busy all the time and take a core from the work
// being measured, which on two cores is half the machine.
class TEventGapMeter {
public:
    TEventGapMeter() {
        QObject::connect(&FTicker, &QTimer::timeout, [this] {
            const double gapMs = FGap.nsecsElapsed() / 1e6;
            FLongestMs = std::max(FLongestMs, gapMs);
            FGapsMs.push_back(gapMs);
            FGap.restart();
        });
        FTicker.setTimerType(Qt::PreciseTimer);
        FTicker.start(1);
        FGap.start();
    }
    // The stretch since the last turn counts too: work that ends the wait is often the longest.
    double LongestMs() const { return std::max(FLongestMs, FGap.nsecsElapsed() / 1e6); }
    // The gap that the given share of turns stays within (0.99: the 99th percentile).
    double PercentileMs(double share) const {
        if (FGapsMs.empty())
            return LongestMs();
        std::vector<double> sorted = FGapsMs;
        const auto at = sorted.begin() + std::ptrdiff_t(share * double(sorted.size() - 1));
        std::nth_element(sorted.begin(), at, sorted.end());
        return *at;
    }

private:
    QElapsedTimer FGap;
    QTimer FTicker;
    double FLongestMs = 0;
    std::vector<double> FGapsMs;
};
