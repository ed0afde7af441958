#include "db/NaturalOrder.h"

#include <algorithm>
#include <sqlite3.h>

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

unsigned char FoldAscii(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte;
}

// The digit run starting at position, without its leading zeros; position moves past it.
std::string_view TakeNumber(std::string_view text, size_t& position) {
    const size_t start = position;
    while (position < text.size() && IsDigit(text[position]))
        ++position;
    std::string_view digits = text.substr(start, position - start);
    while (digits.size() > 1 && digits.front() == '0')
        digits.remove_prefix(1);
    return digits;
}

// Numbers of any length: more significant digits is more, then digit by digit.
int CompareNumbers(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

int CompareRuns(std::string_view a, std::string_view b) {
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            if (const int difference = CompareNumbers(TakeNumber(a, i), TakeNumber(b, j)))
                return difference;
            continue;
        }
        // A digit against any other character compares as the bytes do, so every
        // number sorts between the characters below '0' and those above '9'.
        if (const int difference = FoldAscii(a[i]) - FoldAscii(b[j]))
            return difference;
        ++i;
        ++j;
    }
    return (i < a.size()) - (j < b.size());
}

int CollateNatural(void*, int lengthA, const void* a, int lengthB, const void* b) {
    return CompareNatural(std::string_view(static_cast<const char*>(a), size_t(lengthA)),
                          std::string_view(static_cast<const char*>(b), size_t(lengthB)));
}

} // namespace

int CompareNatural(std::string_view a, std::string_view b) {
    if (const int difference = CompareRuns(a, b))
        return difference;
    return CompareNoCase(a, b);
}

int CompareNoCase(std::string_view a, std::string_view b) {
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i)
        if (const int difference = FoldAscii(a[i]) - FoldAscii(b[i]))
            return difference;
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

int RegisterNaturalCollation(sqlite3* db) {
    return sqlite3_create_collation_v2(db, "NATURALNAME", SQLITE_UTF8, nullptr, &CollateNatural, nullptr);
}
