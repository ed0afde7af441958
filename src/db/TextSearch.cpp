/*
 * Recognises a smart group that is only a text search over name, path or comment. It answers such
 * a search over a pool of texts by case-folding each text and looking for the folded search text
 * in it.
 */
#include "db/TextSearch.h"

#include "db/SampleKeys.h"
#include "smartgroups/SmartGroup.h"

namespace {

bool IsAscii(const std::string& text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// The folding of the library's LIKE, in UTF-8: byte offsets of a folded text
// match where its characters match, as UTF-8 never starts a character inside another.
void FoldInto(const std::string& text, std::string& folded) {
    // Pure ASCII only needs A to Z lowered, which is all case folding does to it, and skips the
    // QString round trip.
    if (IsAscii(text)) {
        folded = text;
        for (char& c : folded)
            if (c >= 'A' && c <= 'Z')
                c = char(c + ('a' - 'A'));
        return;
    }
    folded = QString::fromUtf8(text.data(), qsizetype(text.size())).toCaseFolded().toStdString();
}

} // namespace

std::optional<TTextSearch> TTextSearch::FromSmartGroup(const TSmartGroup& group) {
    if (group.RuleCount() == 0 || (group.RuleCount() > 1 && group.ComparisonType() != ctOr))
        return std::nullopt;
    TTextSearch search;
    search.Text = group.GetRule(0)->Value1();
    for (int index = 0; index < group.RuleCount(); ++index) {
        const TSmartGroupRule& rule = *group.GetRule(index);
        // Every rule has to be a "contains" of the same text: Name and Path both containing "kick"
        // under OR give Text "kick" with InName and InPath set.
        if (rule.Comparison() != rcContains || rule.Value1() != search.Text)
            return std::nullopt;
        switch (rule.Item()) {
        case riName:
            search.InName = true;
            break;
        case riPath:
            search.InPath = true;
            break;
        case riComment:
            search.InComment = true;
            break;
        default:
            return std::nullopt;
        }
    }
    return search;
}

std::vector<bool> TextsContaining(const TTextPool& texts, const QString& text) {
    const std::string wanted = text.toCaseFolded().toStdString();
    std::vector<bool> contains(texts.Size());
    std::string folded;
    for (uint32_t id = 0; id < texts.Size(); ++id) {
        FoldInto(texts.Text(id), folded);
        // An empty search text is found at offset 0 of every text, so every entry is true, as with
        // LIKE '%%'.
        contains[id] = folded.find(wanted) != std::string::npos;
    }
    return contains;
}
