/*
 * Writes the scan error log one escaped line at a time and reads it back as path and reason pairs.
 * Escaping control characters and the backslash keeps every entry on one line. The file is written
 * byte for byte while every line is ASCII; the first line holding anything else makes
 * ConvertToUtf8WithBom rewrite the earlier content behind a UTF-8 byte-order mark, and FIsUtf8
 * then makes later appends UTF-8. Read picks its decoding from that mark, undoes the escapes and
 * splits each line at ", ". Reset deletes the file and clears FIsUtf8.
 */
#include "scan/ScanErrorLog.h"

#include "core/CRUtils.h"
#include "core/Exception.h"
#include "core/FormatText.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cctype>
#include <utility>

namespace {

const QByteArray Utf8Bom("\xEF\xBB\xBF");

bool IsAscii(const QString& text) {
    for (const QChar ch : text)
        if (ch.unicode() > 0x7F)
            return false;
    return true;
}

enum class TBackslash { Escape, Keep };

// When nothing needs escaping the text is returned as it is. Otherwise newline, carriage return,
// tab and (with Escape) the backslash get two-character escapes, and the other control characters
// get "\x" with two lowercase hex digits, e.g. the character with code 1 becomes "\x01".
QString Escaped(const QString& text, TBackslash backslash) {
    const auto needsEscape = [&](QChar ch) {
        return ch.unicode() < 0x20 || ch.unicode() == 0x7F ||
               (ch == QLatin1Char('\\') && backslash == TBackslash::Escape);
    };
    if (std::none_of(text.begin(), text.end(), needsEscape))
        return text;
    QString escaped;
    escaped.reserve(text.size() + 8);
    for (const QChar ch : text) {
        if (!needsEscape(ch))
            escaped += ch;
        else if (ch == QLatin1Char('\\'))
            escaped += QStringLiteral("\\\\");
        else if (ch == QLatin1Char('\n'))
            escaped += QStringLiteral("\\n");
        else if (ch == QLatin1Char('\r'))
            escaped += QStringLiteral("\\r");
        else if (ch == QLatin1Char('\t'))
            escaped += QStringLiteral("\\t");
        else
            escaped += QStringLiteral("\\x%1").arg(ch.unicode(), 2, 16, QLatin1Char('0'));
    }
    return escaped;
}

// What the escape at text[at] stands for and how long it is; length 0 when no
// known escape starts there.
std::pair<QChar, int> EscapeAt(const QString& text, qsizetype at) {
    // A backslash at the very end of the line is no escape and is kept.
    if (text[at] != QLatin1Char('\\') || at + 1 >= text.size())
        return {QChar(), 0};
    switch (text[at + 1].unicode()) {
    case '\\':
        return {QLatin1Char('\\'), 2};
    case 'n':
        return {QLatin1Char('\n'), 2};
    case 'r':
        return {QLatin1Char('\r'), 2};
    case 't':
        return {QLatin1Char('\t'), 2};
    case 'x': {
        const QString digits = text.mid(at + 2, 2);
        const bool isHex = digits.size() == 2 && std::all_of(digits.begin(), digits.end(), [](QChar ch) {
                               // A non-ASCII character maps to 'g', which is no hex digit, so
                               // std::isxdigit sees only ASCII values and such a "\x" stays
                               // literal.
                               return std::isxdigit(ch.unicode() < 0x80 ? ch.toLatin1() : 'g');
                           });
        if (isHex)
            return {QChar(digits.toUShort(nullptr, 16)), 4};
        break;
    }
    }
    return {QChar(), 0};
}

// The reverse of Escaped; a backslash that starts no known escape stays, so logs
// written before names were escaped read as they were written.
QString Unescaped(const QString& line) {
    if (!line.contains(QLatin1Char('\\')))
        return line;
    QString text;
    text.reserve(line.size());
    // Each step consumes a whole escape or one literal character, left to right. So the characters
    // a, backslash, backslash, n give back a, backslash, n, not a newline.
    for (qsizetype at = 0; at < line.size();) {
        const auto [ch, length] = EscapeAt(line, at);
        text += length ? ch : line[at];
        at += length ? length : 1;
    }
    return text;
}

void AppendBytes(const QString& fileName, const QByteArray& bytes) {
    QFile file(fileName);
    // Opens in append mode; a short write counts as a failure and raises.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(bytes) != bytes.size())
        throw EInOutError(QStringLiteral("Unable to write '%1': %2").arg(fileName, file.errorString()));
}

} // namespace

void TScanErrorLog::Reset() {
    FIsUtf8 = false;
    // A log that does not exist is fine; only a failed delete raises.
    if (QFile::exists(FFileName) && !QFile::remove(FFileName))
        throw EInOutError(QStringLiteral("Unable to delete '%1'").arg(FFileName));
}

void TScanErrorLog::Append(const QString& directory, const QString& name, const QString& extension,
                           const QString& reason) {
    // The line is directory and name run together, a dot, the extension, then ", " and the reason.
    AppendLine(FormatText(QStringLiteral("%s%s.%s, %s"), {directory, name, extension, reason}));
}

void TScanErrorLog::AppendFolder(const QString& folder, const QString& reason) {
    AppendLine(folder + QStringLiteral(", ") + reason);
}

void TScanErrorLog::AppendLine(const QString& text) {
    const QString line = Escaped(text, TBackslash::Escape);
    // Tested after escaping, which only changes ASCII control characters, so any non-ASCII
    // character still triggers the conversion.
    if (!FIsUtf8 && !IsAscii(line))
        ConvertToUtf8WithBom();
    // While the file is plain ASCII, Latin-1 and UTF-8 write the same bytes.
    AppendBytes(FFileName, (FIsUtf8 ? line.toUtf8() : line.toLatin1()) + "\n");
}

void TScanErrorLog::ConvertToUtf8WithBom() {
    QFile file(FFileName);
    QByteArray earlier;
    // A log that cannot be opened for reading converts as empty, so the new file holds only the
    // mark.
    if (file.open(QIODevice::ReadOnly))
        earlier = file.readAll();
    file.close();
    QFile rewrite(FFileName);
    if (!rewrite.open(QIODevice::WriteOnly | QIODevice::Truncate) || rewrite.write(Utf8Bom + earlier) < 0)
        throw EInOutError(QStringLiteral("Unable to write '%1': %2").arg(FFileName, rewrite.errorString()));
    // Set only after the rewrite succeeded; when it raises, the next append tries the conversion
    // again.
    FIsUtf8 = true;
}

QList<TScanErrorLog::TEntry> TScanErrorLog::Read(const QString& fileName) {
    QList<TEntry> entries;
    QFile file(fileName);
    // A missing or unreadable log gives no entries.
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    QByteArray bytes = file.readAll();
    const bool utf8 = bytes.startsWith(Utf8Bom);
    if (utf8)
        bytes.remove(0, Utf8Bom.size());
    const QString text = utf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
    const QString separator = QStringLiteral(", ");
    for (QString line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        line = Unescaped(line);
        // Starts at the first ", " and tries each later one left to right, keeping the first whose
        // left side exists. E.g. "/s/a, b.wav, Bad data" splits after "b.wav" when "/s/a" does not
        // exist but "/s/a, b.wav" does. When none exists, the first separator is used.
        qsizetype split = line.indexOf(separator);
        // Prefer a split whose left side names an existing file: paths may hold ", " too.
        for (qsizetype at = split; at >= 0; at = line.indexOf(separator, at + 1))
            if (QFileInfo::exists(line.left(at))) {
                split = at;
                break;
            }
        // A line with no ", " becomes an entry with an empty reason.
        if (split < 0)
            entries.append({line, QString()});
        else
            entries.append({line.left(split), ShortenReason(line.mid(split + separator.size()))});
    }
    return entries;
}

QString TScanErrorLog::ShortenReason(const QString& reason) {
    QString text;
    const QString oldMarker = QStringLiteral("[BASS_ERROR_");
    const QString engineMessage = QStringLiteral("Error creating stream from file '");
    if (reason.contains(oldMarker, Qt::CaseInsensitive)) // logs written by earlier versions
        text =
            TextBefore(QStringLiteral("]"), TextAfter(QStringLiteral(" - "), TextAfter(oldMarker, reason)));
    else if (reason.startsWith(engineMessage) && reason.endsWith(QLatin1Char(']')))
        text = reason.mid(reason.lastIndexOf(QStringLiteral(" [")) + 2).chopped(1);
    else
        return reason;
    // Only a lowercase ASCII first letter is raised, e.g. "file not found" becomes "File not
    // found".
    if (!text.isEmpty() && text[0] >= QLatin1Char('a') && text[0] <= QLatin1Char('z'))
        text[0] = text[0].toUpper();
    return text;
}

QString TScanErrorLog::DisplayText(const QString& text) {
    return Escaped(text, TBackslash::Keep);
}
