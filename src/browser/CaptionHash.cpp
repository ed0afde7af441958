#include "browser/CaptionHash.h"

#include <QChar>

// The comparison folds unit by unit; a low surrogate that follows a high one
// stands for the whole character, folded as such.
std::size_t CaptionHash(QStringView caption, std::size_t seed) {
    constexpr std::size_t Prime = 1099511628211ULL; // FNV-1a's
    std::size_t hash = seed ^ 14695981039346656037ULL;
    char16_t previous = 0;
    for (const QChar unit : caption) {
        const char16_t code = unit.unicode();
        char32_t character = code;
        if (QChar::isLowSurrogate(code) && QChar::isHighSurrogate(previous))
            character = QChar::surrogateToUcs4(previous, code);
        hash = (hash ^ QChar::toCaseFolded(character)) * Prime;
        previous = code;
    }
    return hash;
}
