/*
 * Turns raw values into the display texts for sample properties, and provides small string
 * helpers. File sizes and durations share one path: scale into a unit, let ScaledValueText pick
 * two, one or no decimals by magnitude, then drop an all-zero fraction. Numbers are printed
 * through FormatText, and whole values are rounded by RoundHalfEven.
 */
#include "core/CRUtils.h"

#include "core/FormatText.h"

#include <QLocale>
#include <cmath>

namespace {

// Drops a fraction that is all zeros ("1.00" → "1", "2.50" stays). Only "." counts,
// so a locale whose decimal separator is a comma keeps its ",00".
QString DropZeroFraction(const QString& text) {
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return text;
    const QString fraction = text.mid(dot + 1);
    if (fraction == QLatin1String("0") || fraction == QLatin1String("00"))
        return text.left(dot);
    return text;
}

// Rounds halves to the even neighbour, as the display rules require.
qint64 RoundHalfEven(double value) {
    // nearbyint uses the current rounding mode, which is round-half-to-even by default, so 2.5
    // gives 2 and 3.5 gives 4.
    return qint64(std::nearbyint(value));
}

// With bounds 10 and 100, 3.456 gives "3.46", 45.67 gives "45.7" and 123.4 gives "123"; a value
// equal to the lower bound already gets one decimal.
QString ScaledValueText(double value, double twoDecimalsBelow, double integerFrom) {
    if (value < twoDecimalsBelow)
        return FormatText(QStringLiteral("%.2f"), {value});
    if (value >= integerFrom)
        return QString::number(RoundHalfEven(value));
    return FormatText(QStringLiteral("%.1f"), {value});
}

} // namespace

QString TextBefore(const QString& Separator, const QString& Text) {
    // The separator is matched without regard to case. With no match, TextBefore returns all of
    // Text while TextAfter returns an empty string.
    const qsizetype at = Text.indexOf(Separator, 0, Qt::CaseInsensitive);
    return at < 0 ? Text : Text.left(at);
}

QString TextAfter(const QString& Separator, const QString& Text) {
    const qsizetype at = Text.indexOf(Separator, 0, Qt::CaseInsensitive);
    return at < 0 ? QString() : Text.mid(at + Separator.size());
}

QString PluralText(qint64 Count, const QString& SingularWord, const QString& PluralWord) {
    if (Count == 1)
        return SingularWord;
    return PluralWord.isEmpty() ? SingularWord + QLatin1Char('s') : PluralWord;
}

// The name is split at the last "." of its file name, never inside a folder name:
// the data folder lies under ~/.local.
QString MakeBackupFileName(const QString& DatabaseFileName, const QDateTime& DateTime) {
    const qsizetype dot = DatabaseFileName.lastIndexOf(QLatin1Char('.'));
    // A name with no dot gives -1, which is never greater than the slash index, so it too counts
    // as having no extension.
    const bool hasExtension = dot > DatabaseFileName.lastIndexOf(QLatin1Char('/'));
    const QString before = hasExtension ? DatabaseFileName.left(dot) : DatabaseFileName;
    const QString after = hasExtension ? DatabaseFileName.mid(dot + 1) : QString();
    const QDate date = DateTime.date();
    const QTime time = DateTime.time();
    return FormatText(QStringLiteral("%s Backup %.4d%.2d%.2d %.2d%.2d%.2d%.3d.%s"),
                      {before, date.year(), date.month(), date.day(), time.hour(), time.minute(),
                       time.second(), time.msec(), after});
}

QString FileSizeToText(qint64 Size) {
    if (Size < 1000)
        return QString::number(Size) + QStringLiteral(" bytes");
    static const char* const units[] = {"KB", "MB", "GB", "TB"};
    // Each step divides by 1024 while the value exceeds 1000, stopping at TB: 1,500,000 bytes is
    // 1464.8 KB, which exceeds 1000, so it becomes 1.43 MB.
    double value = double(Size) / 1024;
    int unit = 0;
    while (value > 1000 && unit < 3) {
        value /= 1024;
        ++unit;
    }
    return DropZeroFraction(ScaledValueText(value, 10, 100)) + QLatin1Char(' ') + QLatin1String(units[unit]);
}

QString DurationToText(qint64 Milliseconds) {
    if (Milliseconds < 1000)
        return QString::number(Milliseconds) + QStringLiteral(" ms");
    double value = double(Milliseconds) / 1000;
    QString unit = QStringLiteral("s");
    if (value > 60) {
        value /= 60;
        unit = QStringLiteral("m");
        if (value > 60) {
            value /= 60;
            unit = QStringLiteral("h");
        }
    }
    // 90,000 ms is 90 s, which is over 60, so it becomes 1.5 m. Being below 2, it is printed with
    // two decimals as "1.50" and kept, since only an all-zero fraction is dropped.
    return DropZeroFraction(ScaledValueText(value, 2, 10)) + QLatin1Char(' ') + unit;
}

QString DurationToClockText(qint64 Seconds) {
    const qint64 hours = Seconds / 3600;
    // Hours are not wrapped, so 90,061 s gives "25:01:01"; under an hour the hour field is left
    // out, as in "1:15".
    const qint64 minutes = Seconds / 60 % 60;
    const qint64 seconds = Seconds % 60;
    if (hours != 0)
        return FormatText(QStringLiteral("%d:%2.2d:%2.2d"), {hours, minutes, seconds});
    return FormatText(QStringLiteral("%d:%2.2d"), {minutes, seconds});
}

QString SampleRateToText(int SampleRate) {
    // 44100 gives "44.1 kHz"; 48000 gives "48.0", which is trimmed to "48 kHz".
    const QString text = FormatText(QStringLiteral("%0.1f"), {SampleRate / 1000.0});
    // The ".0" of a whole number of kHz is dropped; only "." is looked for.
    const QString trimmed = text.endsWith(QLatin1String(".0")) ? text.chopped(2) : text;
    return trimmed + QStringLiteral(" kHz");
}

QString ChannelsToText(int Channels) {
    switch (Channels) {
    case 1:
        return QStringLiteral("Mono");
    case 2:
        return QStringLiteral("Stereo");
    default:
        return FormatText(QStringLiteral("%d"), {Channels});
    }
}

QString TempoToText(double Tempo) {
    return FormatText(QStringLiteral("%d"), {RoundHalfEven(Tempo)});
}

QString TimeSignatureToText(int Numerator, int Denominator) {
    return FormatText(QStringLiteral("%d/%d"), {Numerator, Denominator});
}

QString RootNoteToText(int Note) {
    static const char* const names[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    // The double modulo also maps negative notes into 0 to 11: -1 gives "B", and 14 gives "D".
    return QLatin1String(names[((Note % 12) + 12) % 12]);
}

QString IntegerToGroupedText(qint64 Value) {
    return FormatText(QStringLiteral("%.0n"), {double(Value)});
}

QString DateTimeToFriendlyText(const QDateTime& DateTime, const QDateTime& Now) {
    const QString clock = QLocale::c().toString(DateTime.time(), QStringLiteral("hh:mm AP"));
    if (DateTime.date() == Now.date())
        return QStringLiteral("Today at ") + clock;
    // Only calendar dates count. "Yesterday" needs DateTime's date to be exactly one day before
    // Now's; other days, future ones included, get the full date.
    if (DateTime.date().daysTo(Now.date()) == 1 && DateTime < Now)
        return QStringLiteral("Yesterday at ") + clock;
    return QLocale::c().toString(DateTime, QStringLiteral("dd/MM/yy hh:mm AP"));
}
