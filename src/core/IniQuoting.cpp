/*
 * Decides, for each key or value, whether a plain write would read back differently, and only then
 * wraps it in quotes with escapes. ReadQuotedIniText reverses Quoted, and UnquoteIniValue accepts
 * a quoted value only when the quoted text spans the whole remainder. Texts that need no quotes
 * pass through unchanged in both directions.
 */
#include "core/IniQuoting.h"

namespace {

constexpr QChar Quote = QLatin1Char('"');
constexpr QChar Backslash = QLatin1Char('\\');

bool HasLineEnd(const QString& text) {
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

bool HasBlankAtAnEnd(const QString& text) {
    return !text.isEmpty() && (text.front().isSpace() || text.back().isSpace());
}

bool IsWrappedInQuotes(const QString& text) {
    return text.size() >= 2 && text.front() == Quote && text.back() == Quote;
}

QString Quoted(const QString& text) {
    QString result = Quote;
    for (const QChar ch : text) {
        if (ch == Backslash || ch == Quote)
            result.append(Backslash).append(ch);
        else if (ch == QLatin1Char('\n'))
            result += QStringLiteral("\\n");
        else if (ch == QLatin1Char('\r'))
            result += QStringLiteral("\\r");
        else
            result += ch;
    }
    return result + Quote;
}

QChar Unescaped(QChar escaped) {
    if (escaped == QLatin1Char('n'))
        return QLatin1Char('\n');
    if (escaped == QLatin1Char('r'))
        return QLatin1Char('\r');
    return escaped;
}

bool IsEscape(QChar ch) {
    return ch == Backslash || ch == Quote || ch == QLatin1Char('n') || ch == QLatin1Char('r');
}

} // namespace

std::optional<TIniQuotedText> ReadQuotedIniText(const QString& text) {
    if (text.isEmpty() || text.front() != Quote)
        return std::nullopt;
    QString result;
    for (qsizetype i = 1; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch == Quote)
            return TIniQuotedText{result, i + 1};
        // A backslash before any other character stays a literal backslash, as does one at the
        // very end. The six characters "a\nb" in quotes read as a, line feed, b, with End 6.
        if (ch == Backslash && i + 1 < text.size() && IsEscape(text[i + 1]))
            result += Unescaped(text[++i]);
        else
            result += ch;
    }
    // Without a closing quote the text is not well formed.
    return std::nullopt;
}

QString QuoteIniKey(const QString& key) {
    static const QString startsThatMislead = QStringLiteral("\";#[");
    // isEmpty is tested first, so front() is never called on an empty key. An empty key is quoted
    // so its line does not start with '='.
    const bool needsQuotes = key.isEmpty() || HasBlankAtAnEnd(key) || HasLineEnd(key) ||
                             key.contains(QLatin1Char('=')) || startsThatMislead.contains(key.front());
    return needsQuotes ? Quoted(key) : key;
}

QString QuoteIniValue(const QString& value) {
    // An empty value stays unquoted. A value already wrapped in quotes is quoted again so that
    // reading does not strip them.
    const bool needsQuotes = HasBlankAtAnEnd(value) || HasLineEnd(value) || IsWrappedInQuotes(value);
    return needsQuotes ? Quoted(value) : value;
}

QString UnquoteIniValue(const QString& text) {
    if (!IsWrappedInQuotes(text))
        return text;
    const std::optional<TIniQuotedText> quoted = ReadQuotedIniText(text);
    // A text like "a" "b" has quotes at both ends, but its first closing quote ends before the
    // text does, so it is kept as it stands.
    return quoted && quoted->End == text.size() ? quoted->Text : text;
}
