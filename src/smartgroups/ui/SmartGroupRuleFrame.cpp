/*
 * Builds one rule row whose editors follow its choices. The column decides which comparisons are
 * offered, and the column and comparison together pick a value editor through ValueEditorFor.
 * Every value editor exists at all times: cbbComparisonChange hides them all and shows the kind
 * needed, and the value getters and setters work on whichever editor is visible, so SetItem and
 * SetComparison must run before SetValue1 and SetValue2. The setters block the list signals and
 * call the change handlers themselves, so each change is handled once. Delete clicks go to
 * OnDeleteClick for the owner to act on.
 */
#include "smartgroups/ui/SmartGroupRuleFrame.h"

#include "smartgroups/RuleEditing.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <algorithm>
#include <climits>

namespace {

// This is the width of a lone value editor. In a range, each of the two editors uses
// RangeValueWidth instead.
constexpr int TextValueWidth = 161;
constexpr int RangeValueWidth = 70;

// The list index equals the number of stars, so a rating is stored as its index, from 0 to 5.
const QStringList RatingTexts = {QStringLiteral("None"),    QStringLiteral("1 star"),
                                 QStringLiteral("2 stars"), QStringLiteral("3 stars"),
                                 QStringLiteral("4 stars"), QStringLiteral("5 stars")};

QComboBox* NewList(QWidget* parent, const char* name) {
    auto* list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    // Lists grow to their longest caption, so rows with different columns can differ in width.
    list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return list;
}

QSpinBox* NewSpin(QWidget* parent, const char* name) {
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QLatin1String(name));
    // The value changes on every keystroke, not only when editing finishes.
    spin->setKeyboardTracking(true);
    return spin;
}

// Stored numbers are 64-bit but QSpinBox holds an int. For example, 3000000000 becomes 2147483647
// instead of wrapping to a negative.
int Clamped(qint64 value) {
    return int(std::clamp<qint64>(value, INT_MIN, INT_MAX));
}

} // namespace

TSmartGroupRuleFrame::TSmartGroupRuleFrame(QWidget* owner) : QWidget(owner) {
    cbbColumn = NewList(this, "cbbColumn");
    QStringList columns;
    for (const TRuleItem item : EditableRuleItems())
        columns.append(RuleItemToString(item));
    // Captions are sorted case-insensitively, so Item() maps back by text and not by position.
    columns.sort(Qt::CaseInsensitive);
    cbbColumn->addItems(columns);
    // All columns are listed without scrolling.
    cbbColumn->setMaxVisibleItems(columns.size());
    cbbComparison = NewList(this, "cbbComparison");
    edtStrValue = new QLineEdit(this);
    edtStrValue->setObjectName(QStringLiteral("edtStrValue"));
    edtStrValue->setAccessibleName(QStringLiteral("Value"));
    edtStrValue->setFixedWidth(TextValueWidth);
    edtIntValue1 = NewSpin(this, "edtIntValue1");
    edtIntValue1->setAccessibleName(QStringLiteral("Value"));
    edtIntValue2 = NewSpin(this, "edtIntValue2");
    edtIntValue2->setAccessibleName(QStringLiteral("Upper value"));
    lblBetween = new QLabel(QStringLiteral("to"), this);
    lblBetween->setObjectName(QStringLiteral("lblBetween"));
    cbbRatingValue1 = NewList(this, "cbbRatingValue1");
    cbbRatingValue2 = NewList(this, "cbbRatingValue2");
    for (QComboBox* rating : {cbbRatingValue1, cbbRatingValue2}) {
        rating->addItems(RatingTexts);
        rating->setCurrentIndex(-1); // chosen when the list is first shown
    }
    cbbChoiceValue = NewList(this, "cbbChoiceValue");
    btnDeleteRule = new QToolButton(this);
    btnDeleteRule->setObjectName(QStringLiteral("btnDeleteRule"));
    btnDeleteRule->setText(QStringLiteral("\u2715"));
    btnDeleteRule->setToolTip(QStringLiteral("Delete this rule"));
    btnDeleteRule->setAutoRaise(true);
    shpInvalidIndicator = new QFrame(this);
    shpInvalidIndicator->setObjectName(QStringLiteral("shpInvalidIndicator"));
    // The selector names this object, so the red border applies to this frame alone.
    shpInvalidIndicator->setStyleSheet(QStringLiteral("#shpInvalidIndicator { border: 2px solid red; }"));
    shpInvalidIndicator->hide();

    auto* row = new QHBoxLayout;
    row->setContentsMargins(2, 2, 2, 2);
    for (QWidget* widget :
         std::initializer_list<QWidget*>{cbbColumn, cbbComparison, edtStrValue, edtIntValue1, cbbRatingValue1,
                                         cbbChoiceValue, lblBetween, edtIntValue2, cbbRatingValue2})
        row->addWidget(widget);
    row->addStretch();
    row->addWidget(btnDeleteRule);
    // The indicator frames the whole row, under its controls.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(shpInvalidIndicator, 0, 0);
    grid->addLayout(row, 0, 0);

    connect(cbbColumn, &QComboBox::currentTextChanged, this, &TSmartGroupRuleFrame::cbbColumnChange);
    connect(cbbComparison, &QComboBox::currentTextChanged, this, &TSmartGroupRuleFrame::cbbComparisonChange);
    connect(btnDeleteRule, &QToolButton::clicked, this, [this] {
        if (OnDeleteClick)
            OnDeleteClick(this);
    });
    // After addItems the list already sits on its first item, so no change signal follows.
    // cbbColumnChange is therefore called directly to fill the comparisons and show an editor.
    cbbColumn->setCurrentIndex(0);
    cbbColumnChange();
}

TRuleItem TSmartGroupRuleFrame::Item() const {
    return StringToRuleItem(cbbColumn->currentText());
}

void TSmartGroupRuleFrame::SetItem(TRuleItem item) {
    const QSignalBlocker blocker(cbbColumn);
    // Signals are blocked here so the handler runs once, called by hand. A column not in the list
    // gives -1, which leaves no selection.
    cbbColumn->setCurrentIndex(cbbColumn->findText(RuleItemToString(item)));
    cbbColumnChange();
}

TRuleComparison TSmartGroupRuleFrame::Comparison() const {
    return StringToRuleComparison(cbbComparison->currentText());
}

void TSmartGroupRuleFrame::SetComparison(TRuleComparison comparison) {
    const QSignalBlocker blocker(cbbComparison);
    cbbComparison->setCurrentIndex(cbbComparison->findText(RuleComparisonToString(comparison)));
    cbbComparisonChange();
}

// The comparison stays when the new column offers it too.
void TSmartGroupRuleFrame::cbbColumnChange() {
    // The current text is read before clear() empties it. For example, switching between two
    // columns that both offer "is" keeps "is" selected; otherwise the first comparison is chosen.
    const QString remembered = cbbComparison->currentText();
    {
        // Blocked so that clearing and refilling do not run cbbComparisonChange for each item. It
        // runs once below with the final choice.
        const QSignalBlocker blocker(cbbComparison);
        cbbComparison->clear();
        for (const TRuleComparison comparison : ComparisonsFor(Item()))
            cbbComparison->addItem(RuleComparisonToString(comparison));
        const int kept = cbbComparison->findText(remembered);
        cbbComparison->setCurrentIndex(kept >= 0 ? kept : 0);
    }
    cbbComparisonChange();
}

void TSmartGroupRuleFrame::cbbComparisonChange() {
    // Hiding every editor first means each case only shows what it needs, and the None kind leaves
    // the row without a value editor.
    for (QWidget* editor :
         std::initializer_list<QWidget*>{edtStrValue, edtIntValue1, edtIntValue2, lblBetween, cbbRatingValue1,
                                         cbbRatingValue2, cbbChoiceValue})
        editor->hide();
    const TRuleValueEditor editor = ValueEditorFor(Item(), Comparison());
    switch (editor.Kind) {
    case TRuleValueEditor::TKind::Text:
        edtStrValue->show();
        break;
    case TRuleValueEditor::TKind::Number:
        ShowNumberEditors(editor.Minimum, editor.Maximum, editor.Range);
        break;
    case TRuleValueEditor::TKind::Rating:
        ShowRatingLists(editor.Range);
        break;
    case TRuleValueEditor::TKind::Choice:
        ShowChoices(editor.Choices);
        break;
    case TRuleValueEditor::TKind::None:
        break;
    }
}

void TSmartGroupRuleFrame::ShowNumberEditors(qint64 minimum, qint64 maximum, bool range) {
    for (QSpinBox* spin : {edtIntValue1, edtIntValue2}) {
        // cleanText is empty when the box shows nothing, and only then is the value reset to the
        // new minimum. A number already entered survives the range change, and setRange clamps it
        // into the new range.
        const bool wasEmpty = spin->cleanText().isEmpty();
        spin->setRange(Clamped(minimum), Clamped(maximum));
        if (wasEmpty)
            spin->setValue(spin->minimum());
    }
    // A single number gets the full value width, while the two boxes of a range are both narrow.
    edtIntValue1->setFixedWidth(range ? RangeValueWidth : TextValueWidth);
    edtIntValue2->setFixedWidth(RangeValueWidth);
    edtIntValue1->show();
    if (range) {
        lblBetween->show();
        edtIntValue2->show();
    }
}

void TSmartGroupRuleFrame::ShowRatingLists(bool range) {
    // Defaults are set only the first time the lists are shown: the lower bound gets index 0 and
    // the upper bound index 5, so a new range covers every rating.
    if (cbbRatingValue1->currentIndex() < 0)
        cbbRatingValue1->setCurrentIndex(0);
    if (cbbRatingValue2->currentIndex() < 0)
        cbbRatingValue2->setCurrentIndex(5);
    // A minimum width of 0 lets the list shrink to its contents when it sits beside an upper
    // bound.
    cbbRatingValue1->setMinimumWidth(range ? 0 : TextValueWidth);
    cbbRatingValue1->show();
    if (range) {
        lblBetween->show();
        cbbRatingValue2->show();
    }
}

// The choice stays when the new list offers it too (a key rule becoming "is not").
void TSmartGroupRuleFrame::ShowChoices(const QList<TRuleChoice>& choices) {
    // currentData is the stored value, not the caption, so the choice is matched by what gets
    // saved.
    const QVariant remembered = cbbChoiceValue->currentData();
    cbbChoiceValue->clear();
    for (const TRuleChoice& choice : choices)
        cbbChoiceValue->addItem(choice.Caption, choice.Stored);
    const int kept = cbbChoiceValue->findData(remembered);
    cbbChoiceValue->setCurrentIndex(kept >= 0 ? kept : 0);
    // The list shows at least ten rows, or enough to show every choice without scrolling when
    // there are more.
    cbbChoiceValue->setMaxVisibleItems(std::max(10, int(choices.size())));
    cbbChoiceValue->setMinimumWidth(TextValueWidth);
    cbbChoiceValue->show();
}

QString TSmartGroupRuleFrame::ValueOf(QSpinBox* number, QComboBox* rating) const {
    // isVisibleTo(this) tests visibility within this row. The answer therefore holds while the row
    // is not yet on screen, as during LoadFromSmartGroup.
    if (number->isVisibleTo(this))
        return StoredValue(Item(), number->cleanText());
    if (rating->isVisibleTo(this))
        return QString::number(rating->currentIndex());
    // Returns empty when neither editor is shown, as with a comparison that takes no value or
    // Value2 outside a range.
    return {};
}

// A stored number beyond the editor's range widens the range rather than being
// changed behind the user's back.
void TSmartGroupRuleFrame::SetValueOf(QSpinBox* number, QComboBox* rating, const QString& value) {
    if (number->isVisibleTo(this)) {
        bool ok = false;
        // If the text is not a whole number after ShownValue, the box is left as it was.
        const qint64 shown = ShownValue(Item(), value).toLongLong(&ok);
        if (ok) {
            // For example, a range of 0 to 100 with a stored value of 250 becomes 0 to 250, and
            // 250 is shown.
            number->setRange(Clamped(std::min<qint64>(number->minimum(), shown)),
                             Clamped(std::max<qint64>(number->maximum(), shown)));
            number->setValue(Clamped(shown));
        }
    } else if (rating->isVisibleTo(this)) {
        // toInt gives 0 for text that is not a number, and anything outside 0 to 5 is clamped into
        // it.
        rating->setCurrentIndex(std::clamp(value.toInt(), 0, 5));
    }
}

QString TSmartGroupRuleFrame::Value1() const {
    // Editors are checked in the order text, choice, then number or rating, the same order
    // SetValue1 uses, so a value read back comes from the editor it was written to.
    if (edtStrValue->isVisibleTo(this))
        return edtStrValue->text();
    if (cbbChoiceValue->isVisibleTo(this))
        return cbbChoiceValue->currentData().toString();
    return ValueOf(edtIntValue1, cbbRatingValue1);
}

void TSmartGroupRuleFrame::SetValue1(const QString& value) {
    if (edtStrValue->isVisibleTo(this))
        edtStrValue->setText(value);
    else if (cbbChoiceValue->isVisibleTo(this))
        cbbChoiceValue->setCurrentIndex(std::max(0, cbbChoiceValue->findData(value)));
    else
        SetValueOf(edtIntValue1, cbbRatingValue1, value);
}

QString TSmartGroupRuleFrame::Value2() const {
    return ValueOf(edtIntValue2, cbbRatingValue2);
}

void TSmartGroupRuleFrame::SetValue2(const QString& value) {
    SetValueOf(edtIntValue2, cbbRatingValue2, value);
}

bool TSmartGroupRuleFrame::IsEmpty() const {
    // A comparison that takes no value is never empty. A number row is empty only when its box
    // shows nothing, since cleanText is then empty.
    return !ComparisonTakesNoValue(Comparison()) && Value1().trimmed().isEmpty();
}

bool TSmartGroupRuleFrame::Validate() {
    shpInvalidIndicator->hide();
    return true;
}
