/*
 * Expands a format text in one pass: plain characters are copied, and each placeholder is parsed
 * into a TPlaceholder that FormatOne renders from the current argument. An "N:" prefix moves the
 * argument cursor, and later placeholders go on from N+1. Width padding is applied after
 * rendering, so it counts the finished text, sign and separators included. Every mismatch ends in
 * RaiseFormatError, which throws EFormatError quoting the whole format.
 */
#include "core/FormatText.h"

#include <QLocale>

namespace {

struct TPlaceholder {
    bool LeftAlign = false;
    int Width = -1;
    int Precision = -1;
    QChar Type;
};

[[noreturn]] void RaiseFormatError(const QString& format) {
    throw EFormatError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(format));
}

// Reads a run of decimal digits at pos; -1 when there is none.
int ReadNumber(const QString& format, qsizetype& pos) {
    int value = -1;
    while (pos < format.size() && format[pos].isDigit()) {
        // The first digit replaces the -1 sentinel. The 100000 cap keeps long digit runs from
        // overflowing int, so "%999999d" throws.
        value = (value < 0 ? 0 : value * 10) + format[pos].digitValue();
        if (value > 100000)
            RaiseFormatError(format);
        ++pos;
    }
    return value;
}

QLocale PlainLocale() {
    QLocale locale;
    // Keeps the user's decimal separator but drops grouping, which only 'n' keeps.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

QString FormatInteger(qint64 value, int precision) {
    // The magnitude goes through quint64 so that the smallest qint64 negates without overflow.
    // Zero padding goes between the sign and the digits: -5 with precision 3 gives "-005".
    QString digits = QString::number(value < 0 ? -(quint64)value : (quint64)value);
    if (precision > digits.size())
        digits = QString(precision - digits.size(), QLatin1Char('0')) + digits;
    return value < 0 ? QLatin1Char('-') + digits : digits;
}

double AsReal(const TFormatArg& arg, const QString& format) {
    if (const double* real = std::get_if<double>(&arg.Value()))
        return *real;
    RaiseFormatError(format);
}

qint64 AsInteger(const TFormatArg& arg, const QString& format) {
    if (const qint64* integer = std::get_if<qint64>(&arg.Value()))
        return *integer;
    RaiseFormatError(format);
}

QString FormatOne(const TPlaceholder& placeholder, const TFormatArg& arg, const QString& format) {
    const int precision = placeholder.Precision;
    // The type letter matches in either case, so 'D' works like 'd'.
    switch (placeholder.Type.toLower().unicode()) {
    case 'd':
        return FormatInteger(AsInteger(arg, format), precision);
    case 'u':
        // Keeps only the low 32 bits, so -1 prints as 4294967295.
        return FormatInteger(qint64(quint32(AsInteger(arg, format))), precision);
    case 'x': {
        // A negative integer prints as its 64-bit two's-complement value in upper-case hex.
        QString hex = QString::number(quint64(AsInteger(arg, format)), 16).toUpper();
        return precision > hex.size() ? QString(precision - hex.size(), QLatin1Char('0')) + hex : hex;
    }
    case 's': {
        const QString* text = std::get_if<QString>(&arg.Value());
        if (!text)
            RaiseFormatError(format);
        return precision >= 0 ? text->left(precision) : *text;
    }
    case 'f':
        // Without a precision, f and n give 2 decimals and e and g give 15.
        return PlainLocale().toString(AsReal(arg, format), 'f', precision < 0 ? 2 : precision);
    case 'n':
        return QLocale().toString(AsReal(arg, format), 'f', precision < 0 ? 2 : precision);
    case 'e':
        return PlainLocale().toString(AsReal(arg, format), 'E', precision < 0 ? 15 : precision);
    case 'g':
        return PlainLocale().toString(AsReal(arg, format), 'g', precision < 0 ? 15 : precision);
    default:
        RaiseFormatError(format);
    }
}

} // namespace

QString FormatText(const QString& format, std::span<const TFormatArg> arguments) {
    QString result;
    result.reserve(format.size() + 16);
    size_t nextArgument = 0;
    qsizetype pos = 0;
    while (pos < format.size()) {
        const QChar ch = format[pos++];
        if (ch != QLatin1Char('%')) {
            result += ch;
            continue;
        }
        if (pos < format.size() && format[pos] == QLatin1Char('%')) {
            result += QLatin1Char('%');
            ++pos;
            continue;
        }
        TPlaceholder placeholder;
        int number = ReadNumber(format, pos);
        // A number followed by ':' is an argument index, not a width. In "%1:5d", argument 1 is
        // printed with width 5, and the next placeholder takes argument 2.
        if (number >= 0 && pos < format.size() && format[pos] == QLatin1Char(':')) {
            nextArgument = size_t(number);
            ++pos;
            number = -1;
        }
        // A '-' is only looked for when no width has been read yet, so "%5-d" fails with '-' taken
        // as the type.
        if (number < 0 && pos < format.size() && format[pos] == QLatin1Char('-')) {
            placeholder.LeftAlign = true;
            ++pos;
        }
        placeholder.Width = number >= 0 ? number : ReadNumber(format, pos);
        if (pos < format.size() && format[pos] == QLatin1Char('.')) {
            ++pos;
            placeholder.Precision = ReadNumber(format, pos);
            // A bare '.' means precision 0.
            if (placeholder.Precision < 0)
                placeholder.Precision = 0;
        }
        // Running out of text before the type letter, or out of arguments, throws rather than
        // reading past either.
        if (pos >= format.size() || nextArgument >= arguments.size())
            RaiseFormatError(format);
        placeholder.Type = format[pos++];
        const QString text = FormatOne(placeholder, arguments[nextArgument++], format);
        // Pads with spaces; a text already as wide as Width is left alone.
        if (placeholder.Width > text.size())
            result += placeholder.LeftAlign ? text.leftJustified(placeholder.Width)
                                            : text.rightJustified(placeholder.Width);
        else
            result += text;
    }
    return result;
}
