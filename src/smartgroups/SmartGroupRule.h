#pragma once

#include "core/Exception.h"

#include <QDateTime>
#include <QString>

// The attribute a rule tests. The library stores the ordinal, so the order of
// the items is part of the file format: append, never reorder.
enum TRuleItem {
    riName,
    riExtension,
    riFileType,
    riPath,
    riSampleRate,
    riChannels,
    riBitsPerSample,
    riDuration,
    riModifiedDateTime,
    riLastPreviewDateTime,
    riFileSize,
    riRating,
    riCanPlay,
    riGroupID,
    riPreviewCount,
    riAddedDateTime,
    riComment,
    riTagID,
    riTempo,
    // What the content analysis finds, with the user's corrections (SampleInfoView).
    riKey,      // a key index: tonic 0..11, +12 for minor
    riCategory, // a stored category name ("snare")
    riLoudness, // LUFS
    riAnyTempo, // the user's tempo, else the file's, else the detected one
    riRootNote, // the key's tonic or the note, 0 = C
};
constexpr int RuleItemCount = riRootNote + 1;
// Whether the item's values change as the background analysis stores results.
constexpr bool ReadsContentAnalysis(TRuleItem item) {
    return item >= riKey && item < RuleItemCount;
}

// The comparison of a rule; stored by ordinal like the items.
enum TRuleComparison {
    rcIs,
    rcIsNot,
    rcIsGreaterThan,
    rcIsLessThan,
    rcIsGreaterThanOrEqual,
    rcIsLessThanOrEqual,
    rcIsInTheRange,
    rcContains,
    rcDoesNotContain,
    rcStartsWith,
    rcEndsWith,
    rcIsTrue,
    rcIsFalse,
    rcIsInTheLastDays,
    rcIsInTheLastWeeks,
    rcIsInTheLastMonths,
    rcIsNotInTheLastDays,
    rcIsNotInTheLastWeeks,
    rcIsNotInTheLastMonths,
    rcIsDuringThisSession,
    rcIsEmpty,
    rcIsNotEmpty,
};
constexpr int RuleComparisonCount = rcIsNotEmpty + 1;

// A rule value that should be a decimal integer and is not.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// One condition on one attribute of a sample. Values are held as text whatever
// the item; numeric items hold decimal integers.
class TSmartGroupRule {
public:
    TSmartGroupRule(TRuleItem AItem, TRuleComparison AComparison, const QString& AValue1,
                    const QString& AValue2 = {})
        : FComparison(AComparison), FItem(AItem), FValue1(AValue1), FValue2(AValue2) {}

    TRuleComparison Comparison() const { return FComparison; }
    void SetComparison(TRuleComparison AValue) { FComparison = AValue; }
    TRuleItem Item() const { return FItem; }
    void SetItem(TRuleItem AValue) { FItem = AValue; }
    const QString& Value1() const { return FValue1; }
    void SetValue1(const QString& AValue) { FValue1 = AValue; }
    const QString& Value2() const { return FValue2; }
    void SetValue2(const QString& AValue) { FValue2 = AValue; }

    // The SQL condition over SampleInfoView for this rule alone (over SampleView
    // too for the items before riKey); raises EConvertError
    // when a numeric value is not an integer.
    QString AsWhereClause() const;

private:
    QString ExactPathClause(const QString& AColumn) const;
    QString ComparisonClause(const QString& AColumn) const;
    QString RelativeDateClause(const QString& AColumn) const;

    TRuleComparison FComparison;
    TRuleItem FItem;
    QString FValue1;
    QString FValue2;
};

QString RuleItemToString(TRuleItem AItem);
QString RuleComparisonToString(TRuleComparison AComparison);
// Display name to value, ignoring case; riName and rcIs when nothing matches.
TRuleItem StringToRuleItem(const QString& AText);
TRuleComparison StringToRuleComparison(const QString& AText);

// When this run of the program started (local time): "during this session" means since then.
QDateTime SessionStart();
// Moves the session start, for tests that need a fixed reference.
void SetSessionStart(const QDateTime& AValue);
