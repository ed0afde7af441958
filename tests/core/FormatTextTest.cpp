/*
 * Tests FormatText, which fills %-placeholders from a list of TFormatArg values. The placeholders
 * are d, x, s, f and n, with optional width, precision, '-' for left alignment and an 'index:'
 * prefix to pick an argument, plus %% for a literal percent. Arguments of the wrong kind, too few
 * arguments, an unknown letter or an index out of range raise EFormatError.
 */
#include "core/FormatText.h"

#include "support/ScopedLocale.h"

#include <gtest/gtest.h>

namespace {

struct TFormatCase {
    const char* Format;
    std::vector<TFormatArg> Args;
    const char* Expected;
};

QString Formatted(const char* format, const std::vector<TFormatArg>& args) {
    return FormatText(QString::fromUtf8(format), std::span<const TFormatArg>(args));
}

} // namespace

TEST(FormatText, FormatsEachPlaceholderKind) {
    // Precision on %d pads digits after the sign (-7 at .3 gives -007), %f defaults to two
    // decimals, %n groups thousands, and 2.25 at one decimal comes out as 2.3.
    const TFormatCase cases[] = {
        {"plain", {}, "plain"},
        {"100%%", {}, "100%"},
        {"%d", {42}, "42"},
        {"%d", {-7}, "-7"},
        {"%.3d", {7}, "007"},
        {"%.3d", {-7}, "-007"},
        {"%2.2d", {5}, "05"},
        {"%5d|", {42}, "   42|"},
        {"%-5d|", {42}, "42   |"},
        {"%x", {255}, "FF"},
        {"%s and %s", {"a", "b"}, "a and b"},
        {"%.2s", {"abc"}, "ab"},
        {"%1:s %0:s", {"first", "second"}, "second first"},
        {"%f", {1.5}, "1.50"},
        {"%.1f", {2.25}, "2.3"},
        {"%0.1f", {44.1}, "44.1"},
        {"%.0n", {1234567.0}, "1,234,567"},
        {"%.2n", {1234.5}, "1,234.50"},
        {"%d items: %s", {3, "Ü ☃ 🎵"}, "3 items: Ü ☃ 🎵"},
    };
    for (const TFormatCase& c : cases)
        EXPECT_EQ(Formatted(c.Format, c.Args), QString::fromUtf8(c.Expected)) << c.Format;
}

TEST(FormatText, RejectsArgumentsThatDoNotFit) {
    const TFormatCase cases[] = {
        {"%d", {"text"}, ""}, {"%s", {5}, ""}, {"%f", {5}, ""}, {"%d", {1.5}, ""},
        {"%d %d", {1}, ""},   {"%", {1}, ""},  {"%q", {1}, ""}, {"%5:d", {1}, ""},
    };
    for (const TFormatCase& c : cases)
        EXPECT_THROW(Formatted(c.Format, c.Args), EFormatError) << c.Format;
}

TEST(FormatText, FollowsTheUsersDecimalSeparator) {
    // Under a German locale the decimal separator becomes a comma and the thousands separator a
    // dot.
    const TScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FormatText(QStringLiteral("%.2f"), {1.5}), QStringLiteral("1,50"));
    EXPECT_EQ(FormatText(QStringLiteral("%.0n"), {1234567.0}), QStringLiteral("1.234.567"));
}
