/*
 * Drives the smart group editor from one sorting of rule items: KindOf puts each item into text,
 * number, date, boolean, choice or hidden, and the public functions branch on that kind.
 * ComparisonsFor lists the comparisons of each kind. ValueEditorFor picks the editor, bounds and
 * choices for an item and comparison pair. ShownValue and StoredValue scale durations and file
 * sizes between the editor's unit and the stored one.
 */
#include "smartgroups/RuleEditing.h"

#include "core/AnalysisTexts.h"
#include "core/CRUtils.h"

#include <algorithm>

namespace {

enum class TItemKind { Text, Number, Date, Boolean, Choice, Hidden };

TItemKind KindOf(TRuleItem item) {
    switch (item) {
    case riName:
    case riExtension:
    case riPath:
    case riComment:
        return TItemKind::Text;
    case riModifiedDateTime:
    case riLastPreviewDateTime:
    case riAddedDateTime:
        return TItemKind::Date;
    case riCanPlay:
        return TItemKind::Boolean;
    case riKey:
    case riCategory:
    case riRootNote:
        return TItemKind::Choice;
    case riFileType:
    case riGroupID:
    case riTagID:
        return TItemKind::Hidden;
    // Every item not listed above is a number: sample rate, channels, bits per sample, duration,
    // file size, rating, preview count, and the tempo and loudness items.
    default:
        return TItemKind::Number;
    }
}

// The factor between the shown and the stored unit.
qint64 StoredPerShown(TRuleItem item) {
    return item == riDuration ? 1000 : item == riFileSize ? 1024 : 1;
}

struct TNumberRange {
    qint64 Minimum;
    qint64 Maximum;
};

TNumberRange NumberRange(TRuleItem item) {
    switch (item) {
    case riSampleRate:
        return {1, 128000};
    case riChannels:
        return {1, 10};
    case riBitsPerSample:
        return {1, 64};
    case riTempo:
    case riAnyTempo:
        return {1, 999};
    case riLoudness:
        return {-70, 0};
    case riModifiedDateTime:
    case riLastPreviewDateTime:
    case riAddedDateTime:
        // For date items the value is the n of "in the last n days", so it is a count starting at
        // 1.
        return {1, 9999};
    case riFileSize:
        // In KB; a 10 MB ceiling would leave long recordings out of reach. The
        // stored bytes are 64-bit, the editor's KB fit 32 bits (2 TB).
        return {0, 2147483647};
    default: // duration, preview count
        return {0, 10000};
    }
}

QList<TRuleChoice> ChoicesFor(TRuleItem item) {
    QList<TRuleChoice> choices;
    if (item == riCategory) {
        for (const QString& name : SoundCategoryNames())
            choices.append({SoundCategoryCaption(name), name});
    } else if (item == riKey) {
        for (int key = 0; key < KeyCount; ++key)
            choices.append({KeyIndexToText(key), QString::number(key)});
    } else if (item == riRootNote) {
        for (int note = 0; note < 12; ++note)
            choices.append({RootNoteToText(note), QString::number(note)});
    }
    return choices;
}

} // namespace

// In ordinal order, without the three hidden items: 21 of the 24.
QList<TRuleItem> EditableRuleItems() {
    QList<TRuleItem> items;
    for (int item = 0; item < RuleItemCount; ++item)
        if (KindOf(TRuleItem(item)) != TItemKind::Hidden)
            items.append(TRuleItem(item));
    return items;
}

QList<TRuleComparison> ComparisonsFor(TRuleItem item) {
    switch (KindOf(item)) {
    case TItemKind::Text:
        return {rcIs,         rcIsNot,    rcContains, rcDoesNotContain,
                rcStartsWith, rcEndsWith, rcIsEmpty,  rcIsNotEmpty};
    case TItemKind::Date:
        return {rcIsInTheLastDays,     rcIsInTheLastWeeks,     rcIsInTheLastMonths,  rcIsNotInTheLastDays,
                rcIsNotInTheLastWeeks, rcIsNotInTheLastMonths, rcIsDuringThisSession};
    case TItemKind::Boolean:
        return {rcIsTrue, rcIsFalse};
    case TItemKind::Choice:
        return {rcIs, rcIsNot};
    case TItemKind::Number:
        if (item == riLoudness) // levels are real numbers: "is -14" would hardly ever hold
            return {rcIsGreaterThan, rcIsLessThan, rcIsGreaterThanOrEqual, rcIsLessThanOrEqual,
                    rcIsInTheRange};
        return {rcIs,
                rcIsNot,
                rcIsGreaterThan,
                rcIsLessThan,
                rcIsGreaterThanOrEqual,
                rcIsLessThanOrEqual,
                rcIsInTheRange};
    case TItemKind::Hidden:
        break;
    }
    // Only hidden items reach this line, and they get rcIs alone.
    return {rcIs};
}

bool ComparisonTakesNoValue(TRuleComparison comparison) {
    return comparison == rcIsTrue || comparison == rcIsFalse || comparison == rcIsDuringThisSession ||
           comparison == rcIsEmpty || comparison == rcIsNotEmpty;
}

TRuleValueEditor ValueEditorFor(TRuleItem item, TRuleComparison comparison) {
    TRuleValueEditor editor;
    // No-value comparisons, including "is during this session" on dates, return an editor of kind
    // None.
    if (ComparisonTakesNoValue(comparison))
        return editor;
    // Range is set before the kind is chosen, and text and choice items clear it again, so only
    // number and rating editors get a second value; for example, duration "is in the range" gives
    // two number editors bounded 0..10000.
    editor.Range = comparison == rcIsInTheRange;
    if (KindOf(item) == TItemKind::Text) {
        editor.Kind = TRuleValueEditor::TKind::Text;
        editor.Range = false;
    } else if (KindOf(item) == TItemKind::Choice) {
        editor.Kind = TRuleValueEditor::TKind::Choice;
        editor.Range = false;
        editor.Choices = ChoicesFor(item);
    } else if (item == riRating) {
        editor.Kind = TRuleValueEditor::TKind::Rating;
    } else {
        editor.Kind = TRuleValueEditor::TKind::Number;
        const TNumberRange range = NumberRange(item);
        editor.Minimum = range.Minimum;
        editor.Maximum = range.Maximum;
    }
    return editor;
}

QString ShownValue(TRuleItem item, const QString& stored) {
    const qint64 factor = StoredPerShown(item);
    bool ok = false;
    const qint64 value = stored.trimmed().toLongLong(&ok);
    // Division truncates: a stored 1500 ms shows as 1, and 2047 bytes shows as 1 KB. A value that
    // is not an integer, or any item with factor 1, comes back unchanged and untrimmed.
    return factor == 1 || !ok ? stored : QString::number(value / factor);
}

QString StoredValue(TRuleItem item, const QString& shown) {
    const qint64 factor = StoredPerShown(item);
    bool ok = false;
    const qint64 value = shown.trimmed().toLongLong(&ok);
    // The reverse scaling: "3" seconds is stored as "3000", so a value that is shown and then
    // stored again loses what the division dropped.
    return factor == 1 || !ok ? shown : QString::number(value * factor);
}
