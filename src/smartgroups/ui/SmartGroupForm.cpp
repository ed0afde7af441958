/*
 * Runs the smart group editor as a modal dialog on the caller's group. The constructor builds the
 * name field, the all/any list and a column of rule rows, then LoadFromSmartGroup copies the group
 * into them: one row per stored rule up to MaxRules, or a single row when there are none. Rows are
 * added by the Add Rule button and removed through each row's OnDeleteClick callback, and FRules
 * keeps them in screen order. accept runs CanClose first and calls SaveToSmartGroup only when it
 * passes, so the group is written only on a confirmed, valid close.
 */
#include "smartgroups/ui/SmartGroupForm.h"

#include "core/MessageBoxes.h"
#include "smartgroups/SmartGroup.h"
#include "smartgroups/ui/SmartGroupRuleFrame.h"
#include "widgets/DialogButtons.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The form lives only for this call. The group is written back inside accept, so the return value
// only reports whether the user confirmed.
bool TSmartGroupForm::Execute(TSmartGroup& smartGroup, QWidget* parent) {
    TSmartGroupForm form(smartGroup, parent);
    return form.exec() == QDialog::Accepted;
}

TSmartGroupForm::TSmartGroupForm(TSmartGroup& smartGroup, QWidget* parent)
    : QDialog(parent), FSmartGroup(smartGroup) {
    setObjectName(QStringLiteral("SmartGroupForm"));
    setWindowTitle(QStringLiteral("Smart Group"));
    lblName = new QLabel(QStringLiteral("&Name:"), this);
    lblName->setObjectName(QStringLiteral("lblName"));
    edtName = new QLineEdit(this);
    edtName->setObjectName(QStringLiteral("edtName"));
    lblName->setBuddy(edtName);

    grpRules = new QGroupBox(QStringLiteral("Rules"), this);
    grpRules->setObjectName(QStringLiteral("grpRules"));
    auto* lblMatch = new QLabel(QStringLiteral("Match"), grpRules);
    lblMatch->setObjectName(QStringLiteral("lblMatch"));
    cbbComparisonType = new QComboBox(grpRules);
    cbbComparisonType->setObjectName(QStringLiteral("cbbComparisonType"));
    cbbComparisonType->addItems({QStringLiteral("all"), QStringLiteral("any")});
    auto* lblOfTheFollowingRules = new QLabel(QStringLiteral("of the following rules:"), grpRules);
    lblOfTheFollowingRules->setObjectName(QStringLiteral("lblOfTheFollowingRules"));
    btnAddRule = new QPushButton(QStringLiteral("&Add Rule"), grpRules);
    btnAddRule->setObjectName(QStringLiteral("btnAddRule"));
    // With auto-default off, Enter pressed while this button has focus does not add a row.
    btnAddRule->setAutoDefault(false);
    connect(btnAddRule, &QPushButton::clicked, this, [this] { AddRuleFrame(); });

    auto* matchRow = new QHBoxLayout;
    matchRow->addWidget(lblMatch);
    matchRow->addWidget(cbbComparisonType);
    matchRow->addWidget(lblOfTheFollowingRules);
    matchRow->addStretch();
    matchRow->addWidget(btnAddRule);
    // FRuleLayout holds only the rule rows, below the match line, so AddRuleFrame appends each new
    // row at the end.
    FRuleLayout = new QVBoxLayout;
    FRuleLayout->setSpacing(4);
    auto* rulesLayout = new QVBoxLayout(grpRules);
    rulesLayout->addLayout(matchRow);
    rulesLayout->addSpacing(8);
    rulesLayout->addLayout(FRuleLayout);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblName);
    layout->addWidget(edtName);
    layout->addWidget(grpRules);
    layout->addWidget(AddDialogButtons(this, QStringLiteral("SmartGroups")));
    // Every added or deleted row resizes the dialog to fit.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    LoadFromSmartGroup();
}

void TSmartGroupForm::LoadFromSmartGroup() {
    edtName->setText(FSmartGroup.Name());
    // Index 0 is "all" and index 1 is "any", matching the addItems order. Any type other than ctOr
    // shows as "all".
    cbbComparisonType->setCurrentIndex(FSmartGroup.ComparisonType() == ctOr ? 1 : 0);
    for (int index = 0; index < FSmartGroup.RuleCount(); ++index) {
        const TSmartGroupRule* rule = FSmartGroup.GetRule(index);
        // The setters run in a fixed order. SetItem rebuilds the comparison list, and the
        // comparison decides which value editor is visible. SetValue1 and SetValue2 write into
        // whichever editor is visible, so they must come last.
        TSmartGroupRuleFrame* frame = AddRuleFrame();
        if (!frame)
            break; // a stored group with more rows than the editor holds keeps its first ones
        frame->SetItem(rule->Item());
        frame->SetComparison(rule->Comparison());
        frame->SetValue1(rule->Value1());
        frame->SetValue2(rule->Value2());
    }
    // A group without rules still opens with one row, and DeleteRuleFrame then refuses to remove
    // that row.
    if (FRules.isEmpty())
        AddRuleFrame();
}

void TSmartGroupForm::SaveToSmartGroup() {
    FSmartGroup.SetName(edtName->text().trimmed());
    FSmartGroup.SetComparisonType(cbbComparisonType->currentIndex() == 1 ? ctOr : ctAnd);
    // Rules are rebuilt in row order. Rows left empty are dropped, so a trailing blank row is
    // never saved.
    FSmartGroup.ClearRules();
    for (TSmartGroupRuleFrame* frame : FRules)
        if (!frame->IsEmpty())
            FSmartGroup.AddRule(frame->Item(), frame->Comparison(), frame->Value1(), frame->Value2());
}

TSmartGroupRuleFrame* TSmartGroupForm::AddRuleFrame() {
    // The limit is checked before a row is created. For example, with 10 rows Add Rule shows the
    // warning and returns null, which LoadFromSmartGroup treats as the end.
    if (FRules.size() >= MaxRules) {
        ShowWarningFmt(QStringLiteral("You cannot have more than %d rules in a Smart Group."), {MaxRules});
        return nullptr;
    }
    auto* frame = new TSmartGroupRuleFrame(grpRules);
    FRules.append(frame);
    frame->setObjectName(QStringLiteral("Rule%1").arg(FRules.size()));
    frame->SetItem(riName);
    // The row calls back here instead of removing itself. This lets the form refuse to delete the
    // last row and keep FRules in step.
    frame->OnDeleteClick = [this](TSmartGroupRuleFrame* row) { DeleteRuleFrame(row); };
    FRuleLayout->addWidget(frame);
    return frame;
}

void TSmartGroupForm::DeleteRuleFrame(TSmartGroupRuleFrame* frame) {
    if (FRules.size() == 1) {
        ShowWarning(QStringLiteral("You cannot delete the only rule in a Smart Group."));
        return;
    }
    FRules.removeOne(frame);
    // Hiding the row at once closes its gap in the layout now, before the widget is freed.
    frame->hide();
    frame->deleteLater(); // its own button is still on the call stack
}

bool TSmartGroupForm::CanClose() {
    // A name of only spaces counts as empty, matching the trimmed name that SaveToSmartGroup
    // stores.
    if (edtName->text().trimmed().isEmpty()) {
        edtName->setFocus();
        ShowWarning(QStringLiteral("You must enter a name for this Smart Group."));
        return false;
    }
    // Empty rows are skipped, not rejected. Validate is called on every non-empty row even after
    // one fails, because it stands before the &&, so each row updates its own indicator.
    bool anyRule = false;
    bool allValid = true;
    for (TSmartGroupRuleFrame* frame : FRules) {
        if (frame->IsEmpty())
            continue;
        anyRule = true;
        allValid = frame->Validate() && allValid;
    }
    if (!anyRule || !allValid) {
        ShowWarning(QStringLiteral("You need at least one valid rule for a Smart Group."));
        return false;
    }
    return true;
}

void TSmartGroupForm::accept() {
    // A failed check keeps the dialog open and leaves the group unchanged.
    if (!CanClose())
        return;
    SaveToSmartGroup();
    QDialog::accept();
}
