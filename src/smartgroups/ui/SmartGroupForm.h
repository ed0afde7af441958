#pragma once

#include <QDialog>
#include <QList>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class TSmartGroup;
class TSmartGroupRuleFrame;

// The smart group editor: a name, all or any, and one to ten rule rows. It
// edits the smart group in memory only, and only when the user confirms.
class TSmartGroupForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int MaxRules = 10;

    // Fills the dialog from smartGroup and, on OK, writes it back; true on OK.
    static bool Execute(TSmartGroup& smartGroup, QWidget* parent = nullptr);

    explicit TSmartGroupForm(TSmartGroup& smartGroup, QWidget* parent = nullptr);

    TSmartGroupRuleFrame* AddRuleFrame();
    const QList<TSmartGroupRuleFrame*>& Rules() const { return FRules; }

    QLabel* lblName;
    QLineEdit* edtName;
    QGroupBox* grpRules;
    QComboBox* cbbComparisonType;
    QPushButton* btnAddRule;

public Q_SLOTS:
    void accept() override;

private:
    void LoadFromSmartGroup();
    void SaveToSmartGroup();
    bool CanClose();
    void DeleteRuleFrame(TSmartGroupRuleFrame* frame);

    TSmartGroup& FSmartGroup;
    QList<TSmartGroupRuleFrame*> FRules;
    QVBoxLayout* FRuleLayout;
};
