#include "browser/CaptionKey.h"

#include <QChar>

// The comparison folds unit by unit; a low surrogate that follows a high one
// stands for the whole character, folded as such.
std::u32string CaptionKey(QStringView caption) {
    std::u32string key;
    key.reserve(size_t(caption.size()));
    char16_t previous = 0;
    for (const QChar unit : caption) {
        const char16_t code = unit.unicode();
        char32_t character = code;
        if (QChar::isLowSurrogate(code) && QChar::isHighSurrogate(previous))
            character = QChar::surrogateToUcs4(previous, code);
        key.push_back(QChar::toCaseFolded(character));
        previous = code;
    }
    return key;
}
