#pragma once

#include "smartgroups/RuleEditing.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QSpinBox;
class QToolButton;

// One rule row of the smart group editor: the column, the comparisons that
// column offers, and the value editors that the pair needs.
class TSmartGroupRuleFrame : public QWidget {
    Q_OBJECT
public:
    explicit TSmartGroupRuleFrame(QWidget* owner = nullptr);

    TRuleItem Item() const;
    void SetItem(TRuleItem item);
    TRuleComparison Comparison() const;
    void SetComparison(TRuleComparison comparison);
    // As stored: durations in milliseconds, file sizes in bytes.
    QString Value1() const;
    void SetValue1(const QString& value);
    QString Value2() const;
    void SetValue2(const QString& value);
    // True when the comparison takes a value and none is given.
    bool IsEmpty() const;
    bool Validate();

    std::function<void(TSmartGroupRuleFrame*)> OnDeleteClick;

    QComboBox* cbbColumn;
    QComboBox* cbbComparison;
    QLineEdit* edtStrValue;
    QSpinBox* edtIntValue1;
    QSpinBox* edtIntValue2;
    QLabel* lblBetween;
    QComboBox* cbbRatingValue1;
    QComboBox* cbbRatingValue2;
    QComboBox* cbbChoiceValue; // keys, notes, categories: shows captions, keeps stored values
    QToolButton* btnDeleteRule;
    QFrame* shpInvalidIndicator;

private:
    void cbbColumnChange();
    void cbbComparisonChange();
    void ShowNumberEditors(qint64 minimum, qint64 maximum, bool range);
    void ShowRatingLists(bool range);
    void ShowChoices(const QList<TRuleChoice>& choices);
    QString ValueOf(QSpinBox* number, QComboBox* rating) const;
    void SetValueOf(QSpinBox* number, QComboBox* rating, const QString& value);
};
