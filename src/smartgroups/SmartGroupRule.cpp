#include "smartgroups/SmartGroupRule.h"

#include "core/FormatText.h"
#include "core/SqlText.h"

#include <array>

namespace {

struct TRuleItemInfo {
    const char* Column;
    const char* DisplayName;
};

// In ordinal order; the two membership items have no column of their own.
constexpr std::array<TRuleItemInfo, RuleItemCount> RuleItems{{
    {"Name", "Name"},
    {"Extension", "Extension"},
    {"FileType", "File type"},
    {"Path", "Path"},
    {"SampleRate", "Sample rate (Hz)"},
    {"Channels", "Channels"},
    {"BitsPerSample", "Bits per sample"},
    {"Duration", "Duration (seconds)"},
    {"ModifiedDateTime", "Modified date/time"},
    {"LastPreviewDateTime", "Last preview date/time"},
    {"FileSize", "File size (KB)"},
    {"Rating", "Rating"},
    {"CanPlay", "Can preview"},
    {"", "Group ID"},
    {"PreviewCount", "Preview count"},
    {"AddedDateTime", "Added date/time"},
    {"Comment", "Comment"},
    {"", "Tag ID"},
    {"Tempo", "Tempo"},
    {"KeyIndex", "Key"},
    {"Category", "Category"},
    {"Loudness", "Loudness (LUFS)"},
    {"Bpm", "Tempo (stored or detected)"},
    {"RootPitch", "Root note"},
}};

constexpr std::array<const char*, RuleComparisonCount> RuleComparisons{
    "is",
    "is not",
    "is greater than",
    "is less than",
    "is greater than or equal to",
    "is less than or equal to",
    "is in the range",
    "contains",
    "does not contain",
    "starts with",
    "ends with",
    "is true",
    "is false",
    "is in the last n days",
    "is in the last n weeks",
    "is in the last n months",
    "is not in the last n days",
    "is not in the last n weeks",
    "is not in the last n months",
    "is during this session",
    "is empty",
    "is not empty",
};

// The LIKE escape character: the not sign, which sample names hardly ever contain.
const QString LikeEscape = QStringLiteral("\u00AC");

QDateTime GSessionStart = QDateTime::currentDateTime();

qint64 StrToInt(const QString& AText) {
    bool ok = false;
    const qint64 value = AText.toLongLong(&ok, 10); // file sizes pass 32 bits
    if (!ok)
        throw EConvertError(FormatText(QStringLiteral("'%s' is not a valid integer value"), {AText}));
    return value;
}

// Makes "¬", "_" and "%" in the text match themselves in a LIKE pattern.
QString LikeEscaped(const QString& AText) {
    QString result = AText;
    result.replace(LikeEscape, LikeEscape + LikeEscape);
    result.replace(QLatin1Char('_'), LikeEscape + QLatin1Char('_'));
    result.replace(QLatin1Char('%'), LikeEscape + QLatin1Char('%'));
    return result;
}

QString LikeClause(const QString& AColumn, const char* AOperator, const QString& APattern) {
    return FormatText(QStringLiteral("%s %s %s ESCAPE %s"),
                      {AColumn, QString::fromLatin1(AOperator), QuotedStr(APattern), QuotedStr(LikeEscape)});
}

// Items whose column holds 0 when the file has no such property: "less than"
// must not select those unknowns.
bool IsGuardedItem(TRuleItem AItem) {
    return AItem == riSampleRate || AItem == riChannels || AItem == riBitsPerSample || AItem == riDuration ||
           AItem == riTempo || AItem == riAnyTempo;
}

// Items whose value is a number in a column without affinity (an expression of
// the view), which a quoted value would never equal.
bool IsNumberValuedItem(TRuleItem AItem) {
    return AItem == riKey || AItem == riRootNote || AItem == riLoudness || AItem == riAnyTempo;
}

} // namespace

QString TSmartGroupRule::AsWhereClause() const {
    // Ordinals come from the library file, which may hold values of no known rule.
    if (FItem < 0 || FItem >= RuleItemCount || FComparison < 0 || FComparison >= RuleComparisonCount)
        throw EConvertError(FormatText(QStringLiteral("Unknown smart group rule (item %d, comparison %d)"),
                                       {int(FItem), int(FComparison)}));
    switch (FItem) {
    case riGroupID:
        return FormatText(
            QStringLiteral("ID in (SELECT SampleID FROM SampleGroupSample WHERE SampleGroupID = %d)"),
            {StrToInt(FValue1)});
    case riTagID:
        return FormatText(QStringLiteral("ID in (SELECT SampleID FROM SampleTag WHERE TagID = %d)"),
                          {StrToInt(FValue1)});
    default:
        return ComparisonClause(QString::fromLatin1(RuleItems[FItem].Column));
    }
}

// Folder paths are case-sensitive on Linux: "/s/kicks/" is another folder than
// "/s/Kicks/". The stored column compares without case (and its index serves that
// first test, also as a range for a prefix); the second keeps only the exact match.
QString TSmartGroupRule::ExactPathClause(const QString& C) const {
    const QString& V = FValue1;
    switch (FComparison) {
    case rcIs:
        return FormatText(QStringLiteral("(%s = %s AND %s = %s COLLATE BINARY)"),
                          {C, QuotedStr(V), C, QuotedStr(V)});
    case rcIsNot:
        return FormatText(QStringLiteral("%s <> %s COLLATE BINARY"), {C, QuotedStr(V)});
    default: // rcStartsWith; U+10FFFF sorts after anything that can follow the prefix
        return FormatText(
            QStringLiteral("(%s >= %s AND %s < %s || char(1114111) AND substr(%s, 1, length(%s)) = %s)"),
            {C, QuotedStr(V), C, QuotedStr(V), C, QuotedStr(V), QuotedStr(V)});
    }
}

QString TSmartGroupRule::ComparisonClause(const QString& C) const {
    const QString& V = FValue1;
    if (FItem == riPath && (FComparison == rcIs || FComparison == rcIsNot || FComparison == rcStartsWith))
        return ExactPathClause(C);
    switch (FComparison) {
    case rcIs:
        if (IsNumberValuedItem(FItem))
            return FormatText(QStringLiteral("%s = %d"), {C, StrToInt(V)});
        return FormatText(QStringLiteral("%s = %s"), {C, QuotedStr(V)});
    case rcIsNot:
        if (IsNumberValuedItem(FItem))
            return FormatText(QStringLiteral("%s <> %d"), {C, StrToInt(V)});
        return FormatText(QStringLiteral("%s <> %s"), {C, QuotedStr(V)});
    case rcIsGreaterThan:
        return FormatText(QStringLiteral("%s > %d"), {C, StrToInt(V)});
    // Ifs, not ?:, around lists whose number may raise: GCC 12 destroys the
    // elements of a list built inside a conditional expression after its storage
    // has ended when a later element throws (the address sanitizer sees it).
    case rcIsLessThan:
        if (IsGuardedItem(FItem))
            return FormatText(QStringLiteral("(%s < %d and %s > 0)"), {C, StrToInt(V), C});
        return FormatText(QStringLiteral("%s < %d"), {C, StrToInt(V)});
    case rcIsGreaterThanOrEqual:
        return FormatText(QStringLiteral("%s >= %d"), {C, StrToInt(V)});
    case rcIsLessThanOrEqual:
        if (IsGuardedItem(FItem))
            return FormatText(QStringLiteral("(%s <= %d and %s > 0)"), {C, StrToInt(V), C});
        return FormatText(QStringLiteral("%s <= %d"), {C, StrToInt(V)});
    case rcIsInTheRange: {
        const qint64 low = StrToInt(V);
        const qint64 high = StrToInt(FValue2);
        return FormatText(QStringLiteral("%s BETWEEN %d AND %d"),
                          {C, std::min(low, high), std::max(low, high)});
    }
    case rcContains:
        return LikeClause(C, "LIKE", QLatin1Char('%') + LikeEscaped(V) + QLatin1Char('%'));
    case rcDoesNotContain:
        return LikeClause(C, "NOT LIKE", QLatin1Char('%') + LikeEscaped(V) + QLatin1Char('%'));
    case rcStartsWith:
        return LikeClause(C, "LIKE", LikeEscaped(V) + QLatin1Char('%'));
    case rcEndsWith:
        return LikeClause(C, "LIKE", QLatin1Char('%') + LikeEscaped(V));
    case rcIsTrue:
        return FormatText(QStringLiteral("%s = 1"), {C});
    case rcIsFalse:
        return FormatText(QStringLiteral("%s = 0"), {C});
    case rcIsEmpty:
        return FormatText(QStringLiteral("%s = \"\""), {C});
    case rcIsNotEmpty:
        return FormatText(QStringLiteral("%s <> \"\""), {C});
    default:
        return RelativeDateClause(C);
    }
}

QString TSmartGroupRule::RelativeDateClause(const QString& C) const {
    struct TRelativeDate {
        TRuleComparison Comparison;
        const char* Operator;
        int Factor; // weeks are written as days
        const char* Unit;
    };
    static const TRelativeDate RelativeDates[] = {
        {rcIsInTheLastDays, ">=", 1, "days"},     {rcIsInTheLastWeeks, ">=", 7, "days"},
        {rcIsInTheLastMonths, ">=", 1, "months"}, {rcIsNotInTheLastDays, "<", 1, "days"},
        {rcIsNotInTheLastWeeks, "<", 7, "days"},  {rcIsNotInTheLastMonths, "<", 1, "months"}};
    for (const TRelativeDate& date : RelativeDates)
        if (date.Comparison == FComparison)
            return FormatText(QStringLiteral("%s %s julianday('now', 'localtime', '-%d %s')"),
                              {C, QString::fromLatin1(date.Operator), date.Factor * StrToInt(FValue1),
                               QString::fromLatin1(date.Unit)});
    // rcIsDuringThisSession, the only comparison left
    const QDate date = GSessionStart.date();
    const QTime time = GSessionStart.time();
    return FormatText(
        QStringLiteral("%s >= julianday('%.4d-%.2d-%.2d %.2d:%.2d:%.2d.%.3d')"),
        {C, date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second(), time.msec()});
}

QString RuleItemToString(TRuleItem AItem) {
    return AItem >= 0 && AItem < RuleItemCount ? QString::fromLatin1(RuleItems[AItem].DisplayName)
                                               : QString();
}

QString RuleComparisonToString(TRuleComparison AComparison) {
    return AComparison >= 0 && AComparison < RuleComparisonCount
               ? QString::fromLatin1(RuleComparisons[AComparison])
               : QString();
}

TRuleItem StringToRuleItem(const QString& AText) {
    for (int item = 0; item < RuleItemCount; ++item)
        if (AText.compare(QLatin1String(RuleItems[item].DisplayName), Qt::CaseInsensitive) == 0)
            return TRuleItem(item);
    return riName;
}

TRuleComparison StringToRuleComparison(const QString& AText) {
    for (int comparison = 0; comparison < RuleComparisonCount; ++comparison)
        if (AText.compare(QLatin1String(RuleComparisons[comparison]), Qt::CaseInsensitive) == 0)
            return TRuleComparison(comparison);
    return rcIs;
}

QDateTime SessionStart() {
    return GSessionStart;
}

void SetSessionStart(const QDateTime& AValue) {
    GSessionStart = AValue;
}
