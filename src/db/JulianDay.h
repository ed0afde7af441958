#pragma once

#include <QDateTime>

// Date-times are stored as REAL Julian day numbers of local wall-clock time, so the
// stored values work with SQLite's julianday(). 0 stands for "never" in every date
// column; it maps to an invalid QDateTime both ways.
double DateTimeToJulianDay(const QDateTime& value);
QDateTime JulianDayToDateTime(double julianDay);

// The same as DateTimeToJulianDay(QDateTime::fromMSecsSinceEpoch(msecs)) to the
// millisecond, at a fraction of its cost: the scanner converts every file's time.
double EpochMsecsToJulianDay(qint64 msecs);
