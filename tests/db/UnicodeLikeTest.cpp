/*
 * Checks the case-insensitive LIKE matcher twice: UnicodeLike is called directly on patterns and
 * texts, then a name "contains" smart group is turned into a WHERE clause and run against
 * SampleView in a test library. Both paths are expected to fold the case of letters beyond ASCII
 * while keeping accents, wildcards and escapes meaningful.
 */
#include "LibraryFixture.h"

#include "db/UnicodeLike.h"
#include "smartgroups/SmartGroup.h"

// Case is folded but accents are not, so "a%b%c" misses "Ç" while "a%b%ç" finds it. A pattern
// without a trailing "%" must reach the text's end, so "%ö" misses "Öl öx".
TEST(UnicodeLike, FoldsEveryAlphabetAndKeepsThePatternsMeaning) {
    struct TCase {
        const char* Pattern;
        const char* Text;
        // Zero is used where the pattern has no escape. With '\\', the following "%" or "_" stands
        // for itself, so "50\\%%" needs a literal "50%" at the start.
        unsigned Escape;
        bool Matches;
    } const cases[] = {
        {"%ä%", "ÄRGER", 0, true},
        {"%É%", "café", 0, true},
        {"%kick%", "Big KICK 01", 0, true},
        {"k_ck", "KÍCK", 0, true}, // "_" is one character, also beyond ASCII
        {"k_ck", "kck", 0, false},
        {"%ö", "Öl ö", 0, true},
        {"%ö", "Öl öx", 0, false},
        {"50\\%%", "50% mix", '\\', true},
        {"50\\%%", "500 mix", '\\', false},
        {"\\_ä%", "_Ärger", '\\', true},
        {"\\_ä%", "xÄrger", '\\', false},
        {"%🥁%", "drum 🥁 fill", 0, true},
        {"", "", 0, true},
        {"%", "", 0, true},
        {"a%b%c", "AxxBxxÇ", 0, false},
        {"a%b%ç", "AxxBxxÇ", 0, true},
    };
    // Pattern and text are streamed into the failure message so a failing row names itself.
    for (const TCase& c : cases)
        EXPECT_EQ(UnicodeLike(c.Pattern, c.Text, c.Escape), c.Matches) << c.Pattern << " / " << c.Text;
}

// A fixture with a library connection, so LIKE runs through the database rather than through
// UnicodeLike alone.
class UnicodeSearch : public TLibraryTest {};

// The search box and every "contains" rule go through LIKE on the library's connection.
TEST_F(UnicodeSearch, ASearchFindsNamesWhateverTheirLettersCase) {
    // Two names share a word in different cases, and one starts with an accented capital, so
    // folding is tested in both directions.
    for (const char* name : {"Ärger Kick", "ärger snare", "Élan Hat", "plain"}) {
        TTestSample sample;
        sample.Name = QString::fromUtf8(name);
        AddSample(sample);
    }
    // Runs the group's WHERE clause and sorts the names, because the query sets no row order.
    const auto names = [this](const char* text) {
        const TSmartGroup search(riName, rcContains, QString::fromUtf8(text));
        QStringList found =
            QueryTexts(QStringLiteral("SELECT Name FROM SampleView WHERE ") + search.AsWhereClause());
        found.sort();
        return found;
    };
    EXPECT_EQ(names("ÄRGER"), QStringList({QStringLiteral("Ärger Kick"), QStringLiteral("ärger snare")}));
    EXPECT_EQ(names("élan"), QStringList({QStringLiteral("Élan Hat")}));
    EXPECT_EQ(names("PLAIN"), QStringList({QStringLiteral("plain")}));
}
