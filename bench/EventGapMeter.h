#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>

// A zero-interval timer that notes the longest gap between its turns while the
// meter lives: the window serves its events at least that often.
class TEventGapMeter {
public:
    TEventGapMeter() {
        QObject::connect(&FTicker, &QTimer::timeout, [this] {
            FLongestMs = std::max(FLongestMs, FGap.nsecsElapsed() / 1e6);
            FGap.restart();
        });
        FTicker.start(0);
        FGap.start();
    }
    // The stretch since the last turn counts too: work that ends the wait is often the longest.
    double LongestMs() const { return std::max(FLongestMs, FGap.nsecsElapsed() / 1e6); }

private:
    QElapsedTimer FGap;
    QTimer FTicker;
    double FLongestMs = 0;
};
