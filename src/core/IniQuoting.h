#pragma once

#include <QString>
#include <optional>

// How the settings file holds names and values that a plain "key=value" line
// cannot: line ends, blanks at either end (reading trims them), "=" in a key, or
// a key that would read as a comment or a section header. Such a text is written
// between double quotes with \\, \", \n and \r escaped; every other text is
// written as it is, so files written without quotes read as they always did.

QString QuoteIniKey(const QString& key);
// Values and section names.
QString QuoteIniValue(const QString& value);

// The text of a value or section name as written: a well-formed quoted text is
// unquoted, anything else is taken as it stands.
QString UnquoteIniValue(const QString& text);

struct TIniQuotedText {
    QString Text;
    qsizetype End; // the position after the closing quote
};
// Reads the quoted text at the start of line (a key); nothing when line does
// not start with a well-formed one.
std::optional<TIniQuotedText> ReadQuotedIniText(const QString& line);
