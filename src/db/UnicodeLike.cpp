/*
 * Replaces SQLite's like() on a connection with one that compares case-folded Unicode characters.
 * When both the pattern and the text are pure ASCII, SQLite's sqlite3_strlike does the matching.
 * Otherwise both are turned into case-folded code points, and MatchFolded handles "%", "_" and the
 * escape character.
 */
#include "db/UnicodeLike.h"

#include "db/SQLite3Error.h"

#include <QList>
#include <QString>
#include <cstring>
#include <sqlite3.h>

namespace {

// Eight bytes at a time: sample names are short, but this runs for every row.
bool IsAscii(const char* text, size_t length) {
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        quint64 word;
        std::memcpy(&word, text + i, 8);
        // The mask tests the top bit of all eight bytes at once, and every UTF-8 byte outside
        // ASCII has that bit set; memcpy avoids an unaligned read.
        if (word & 0x8080808080808080ULL)
            return false;
    }
    for (; i < length; ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return false;
    return true;
}

bool IsAscii(const char* text) {
    return IsAscii(text, std::strlen(text));
}

bool IsAscii(sqlite3_value* value) {
    return IsAscii(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                   size_t(sqlite3_value_bytes(value)));
}

QList<uint> Folded(const char* utf8) {
    // Code points rather than UTF-16 units, so "_" takes one whole character even outside the
    // Basic Multilingual Plane.
    return QString::fromUtf8(utf8).toCaseFolded().toUcs4();
}

// The classic two-cursor wildcard match: on a mismatch, the last "%" takes one
// more character and the match resumes after it.
bool MatchFolded(const QList<uint>& pattern, const QList<uint>& text, uint escape) {
    qsizetype p = 0, t = 0, starP = -1, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '%' && pattern[p] != escape) {
            starP = p++;
            starT = t;
            continue;
        }
        if (p < pattern.size()) {
            // An escape that is the pattern's last character has nothing after it and is compared
            // literally.
            const bool escaped = escape != 0 && pattern[p] == escape && p + 1 < pattern.size();
            const uint wanted = escaped ? pattern[p + 1] : pattern[p];
            if ((!escaped && wanted == '_') || wanted == text[t]) {
                p += escaped ? 2 : 1;
                ++t;
                continue;
            }
        }
        if (starP < 0)
            return false;
        // Backtrack: "%ab" against "aab" pairs its "a" with the first "a" and fails at "b", then
        // lets "%" cover one character and matches.
        p = starP + 1;
        t = ++starT;
    }
    while (p < pattern.size() && pattern[p] == '%')
        ++p;
    return p == pattern.size();
}

void LikeFunction(sqlite3_context* context, int argc, sqlite3_value** argv) {
    const auto* pattern = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    // like(X, Y) receives the pattern first, because "Y LIKE X" arrives as X, Y.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    if (!pattern || !text)
        return; // NULL, as the built-in LIKE gives
    unsigned escape = 0;
    if (argc == 3) {
        // Folded in the same way as the pattern in MatchFolded, so the two compare as code points.
        const QList<uint> escapeText = Folded(reinterpret_cast<const char*>(sqlite3_value_text(argv[2])));
        if (escapeText.size() != 1) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = escapeText[0];
    }
    const bool matches = IsAscii(argv[0]) && IsAscii(argv[1]) ? sqlite3_strlike(pattern, text, escape) == 0
                                                              : UnicodeLike(pattern, text, escape);
    sqlite3_result_int(context, matches ? 1 : 0);
}

} // namespace

bool UnicodeLike(const char* pattern, const char* text, unsigned escape) {
    // SQLite's own matching folds ASCII letters, which is all that ASCII texts
    // need; the escape may be any character.
    if (IsAscii(pattern) && IsAscii(text))
        return sqlite3_strlike(pattern, text, escape) == 0;
    return MatchFolded(Folded(pattern), Folded(text), escape);
}

void InstallUnicodeLike(sqlite3* db) {
    // Registers the two-argument form and the three-argument form used with ESCAPE; a failure
    // raises before the next form is registered.
    for (const int arguments : {2, 3})
        SQLite3Check(db, sqlite3_create_function_v2(db, "like", arguments, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                                    nullptr, LikeFunction, nullptr, nullptr, nullptr));
}
