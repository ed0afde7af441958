#pragma once

#include <QString>
#include <optional>
#include <string>
#include <vector>

class TSmartGroup;
class TTextPool;

// A filter that only looks for a text in some of the text columns, as the search
// box makes it: every rule "contains" the same text in Name, Path or Comment, any
// one of them matching. Such a filter can be answered from the keys in memory.
struct TTextSearch {
    QString Text;
    bool InName = false;
    bool InPath = false;
    bool InComment = false;

    // The search a filter amounts to, or nothing when it is any other filter.
    static std::optional<TTextSearch> FromSmartGroup(const TSmartGroup& group);
};

// Whether each text of the pool contains the search text as the library's LIKE
// '%text%' finds it: letters of every alphabet compared case-folded, everything
// else literally.
std::vector<bool> TextsContaining(const TTextPool& texts, const QString& text);
