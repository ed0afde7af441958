#pragma once

#include "core/Exception.h"

#include <QString>
#include <initializer_list>
#include <span>
#include <variant>

// One argument of a format text: an integer, a real number or a text.
// Conversions are implicit so that calls read FormatText("%d of %s", {n, name}).
class TFormatArg {
public:
    TFormatArg(int value) : FValue(qint64(value)) {}
    TFormatArg(unsigned value) : FValue(qint64(value)) {}
    TFormatArg(long value) : FValue(qint64(value)) {}
    TFormatArg(long long value) : FValue(qint64(value)) {}
    TFormatArg(unsigned long value) : FValue(qint64(value)) {}
    TFormatArg(double value) : FValue(value) {}
    TFormatArg(const QString& value) : FValue(value) {}
    TFormatArg(const char* value) : FValue(QString::fromUtf8(value)) {}

    const std::variant<qint64, double, QString>& Value() const { return FValue; }

private:
    std::variant<qint64, double, QString> FValue;
};

using TFormatArgs = std::initializer_list<TFormatArg>;

// Formats text with the placeholder syntax the program's messages are written in:
// "%" [index ":"] ["-"] [width] ["." precision] type, with the types
// d (integer; precision = minimum digits), u, x (hexadecimal), s (text; precision =
// maximum length), f (fixed, default 2 decimals), n (like f with thousands
// separators), e, g, and "%%" for a percent sign. Decimal and thousands separators
// follow the user's locale. An argument of the wrong kind, a missing argument or a
// malformed placeholder raises EFormatError instead of producing garbage.
QString FormatText(const QString& format, std::span<const TFormatArg> args);
inline QString FormatText(const QString& format, TFormatArgs args) {
    return FormatText(format, std::span<const TFormatArg>(args.begin(), args.size()));
}
