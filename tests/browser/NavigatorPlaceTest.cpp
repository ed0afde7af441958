#include "browser/NavigatorPlace.h"

#include <gtest/gtest.h>

namespace {

// Texts that are no stored list were written by an earlier version, which
// joined the steps with "\": each opens the place it opened then.
TEST(NavigatorPlace, TextsOfAnEarlierVersionAreReadAsItReadThem) {
    const struct {
        const char* Text;
        QStringList Steps;
    } cases[] = {
        {"Library", {"Library"}},
        {"Library\\Groups\\Plain", {"Library", "Groups", "Plain"}},
        {"Library\\Locations\\/\\home\\Ärger 'q'", {"Library", "Locations", "/", "home", "Ärger 'q'"}},
        // A caption with "\" was split like the rest: the text leads where it led.
        {"Library\\Groups\\AC\\DC", {"Library", "Groups", "AC", "DC"}},
        {"Library\\Format\\", {"Library", "Format", ""}},
        {"", {}},
        // Not a list of texts, so not a stored list.
        {"[Library", {"[Library"}},
        {"[\"Library\", 1]", {"[\"Library\", 1]"}},
        {"[\"Library\"]\\Groups", {"[\"Library\"]", "Groups"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TNavigatorPlace::FromStoredText(QString::fromUtf8(c.Text)).Steps(), c.Steps) << c.Text;
}

TEST(NavigatorPlace, TheStoredTextIsAListOfTheSteps) {
    const TNavigatorPlace place({QStringLiteral("Library"), QStringLiteral("Groups"),
                                 QStringLiteral("AC\\DC"), QStringLiteral("\"Ärger\" ")});
    EXPECT_EQ(place.StoredText(), QStringLiteral("[\"Library\",\"Groups\",\"AC\\\\DC\",\"\\\"Ärger\\\" \"]"));
    EXPECT_EQ(place.DisplayText(), QStringLiteral("Library\\Groups\\AC\\DC\\\"Ärger\" "));
    EXPECT_EQ(TNavigatorPlace::FromStoredText(QStringLiteral("[]")), TNavigatorPlace());
}

} // namespace
