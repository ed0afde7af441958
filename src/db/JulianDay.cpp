/*
 * Converts date-times to and from Julian day numbers of local wall-clock time, and epoch
 * milliseconds to them directly.
 */
#include "db/JulianDay.h"

#include <cmath>
#include <ctime>

namespace {
constexpr double MSecsPerDay = 86400000.0;
}

double DateTimeToJulianDay(const QDateTime& value) {
    if (!value.isValid())
        return 0.0;
    const QDateTime local = value.toLocalTime();
    // QDate's Julian day number names the day at noon; the day starts half a day earlier.
    return double(local.date().toJulianDay()) - 0.5 + local.time().msecsSinceStartOfDay() / MSecsPerDay;
}

QDateTime JulianDayToDateTime(double julianDay) {
    if (julianDay == 0.0 || !std::isfinite(julianDay))
        return {};
    // Example: 2451545.0 becomes 2451545.5, so day 2451545 at 43200000 ms, which is noon.
    const double shifted = julianDay + 0.5;
    qint64 day = qint64(std::floor(shifted));
    qint64 msecs = std::llround((shifted - double(day)) * MSecsPerDay);
    if (msecs >= qint64(MSecsPerDay)) { // rounding reached the next midnight
        ++day;
        msecs = 0;
    }
    return QDateTime(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(int(msecs)));
}

double EpochMsecsToJulianDay(qint64 msecs) {
    // Floors toward minus infinity, so -1 ms gives second -1 and localtime_r reads the offset in
    // force at that instant.
    const time_t seconds = time_t(msecs >= 0 ? msecs / 1000 : (msecs - 999) / 1000);
    struct tm local = {};
    localtime_r(&seconds, &local);
    constexpr double UnixEpochJulianDay = 2440587.5;
    // Adding the zone's UTC offset makes the count local: epoch 0 at UTC+1 gives 2440587.5 + 1/24.
    return UnixEpochJulianDay + double(msecs + qint64(local.tm_gmtoff) * 1000) / MSecsPerDay;
}
