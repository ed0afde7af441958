/*
 * Turns a snapshot of the background analysis into the status-bar line. It checks for a finished,
 * paused, not-yet-listed or not-yet-timed state, in that order, before giving the full line with
 * rate and time left.
 */
#include "analysis/queue/AnalysisProgressText.h"

#include <QLocale>
#include <cmath>

namespace {

QString TimeLeftText(double seconds) {
    if (seconds < 60)
        return QStringLiteral("less than a minute left");
    if (seconds < 3600)
        return QStringLiteral("about %1 min left").arg(std::lround(seconds / 60));
    // For example, 5430 s gives 1 h and 1830 s over, which is "about 1 h 30 min left".
    return QStringLiteral("about %1 h %2 min left")
        .arg(std::lround(seconds) / 3600)
        .arg(std::lround(seconds) % 3600 / 60);
}

QString RateText(double samplesPerSecond) {
    // Rates below 10 keep one decimal, for example 2.46 gives "2.5". Higher rates are shown whole
    // in the locale's format.
    return samplesPerSecond >= 10 ? QLocale().toString(std::lround(samplesPerSecond))
                                  : QLocale().toString(samplesPerSecond, 'f', 1);
}

} // namespace

QString AnalysisProgressText(const TAnalysisProgress& progress) {
    if (progress.Finished)
        return progress.Failure.isEmpty() ? QString()
                                          : QStringLiteral("Analysis stopped: ") + progress.Failure;
    const QLocale locale;
    const QString count =
        QStringLiteral("%1 of %2").arg(locale.toString(progress.Done), locale.toString(progress.Total));
    if (progress.Paused)
        return QStringLiteral("Analysis paused: ") + count;
    // Reached only while unfinished and unpaused with no job list yet.
    if (progress.Total == 0)
        return QStringLiteral("Looking for samples to analyse");
    // A negative SecondsLeft is taken to mean no estimate yet.
    if (progress.SecondsLeft < 0)
        return QStringLiteral("Analysing samples: ") + count;
    return QStringLiteral("Analysing samples: %1 (%2 a second, %3)")
        .arg(count, RateText(progress.SamplesPerSecond), TimeLeftText(progress.SecondsLeft));
}
