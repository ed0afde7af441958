#pragma once

#include "smartgroups/SmartGroupRule.h"

#include <QList>
#include <QString>

// What the smart group editor offers for a rule, without any widget: the items a
// user may pick, the comparisons of each item, the editor each pair needs, and
// the conversion between shown and stored values.

// The items a user picks from; file type, group and tag rules are made only by the navigator.
QList<TRuleItem> EditableRuleItems();
// The comparisons offered for an item, in the order they are listed.
QList<TRuleComparison> ComparisonsFor(TRuleItem item);
// True for the comparisons that take no value ("is true", "is empty", …).
bool ComparisonTakesNoValue(TRuleComparison comparison);

// One entry of a list of values: what it shows and what the rule stores.
struct TRuleChoice {
    QString Caption;
    QString Stored;
};

struct TRuleValueEditor {
    enum class TKind { None, Text, Number, Rating, Choice };
    TKind Kind = TKind::None;
    QList<TRuleChoice> Choices; // Choice only
    qint64 Minimum = 0;         // numbers only
    qint64 Maximum = 0;
    bool Range = false; // a second editor for the upper end
};
TRuleValueEditor ValueEditorFor(TRuleItem item, TRuleComparison comparison);

// Durations are edited in seconds and stored in milliseconds, file sizes in KB
// and bytes; other values are the same shown and stored. Whole parts only.
QString ShownValue(TRuleItem item, const QString& stored);
QString StoredValue(TRuleItem item, const QString& shown);
