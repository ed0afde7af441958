#pragma once

#include <QDialog>

class QPushButton;

// Asked when a tag is applied to several selected samples: add it to all of
// them, or remove it from all of them.
class TAddOrRemoveTagForm : public QDialog {
    Q_OBJECT
public:
    // True after Add or Remove; isAdd tells which.
    static bool Execute(bool& isAdd, QWidget* parent = nullptr);

    explicit TAddOrRemoveTagForm(QWidget* parent = nullptr);

    bool IsAdd() const { return FIsAdd; }

    QPushButton* btnAdd;
    QPushButton* btnRemove;
    QPushButton* btnCancel;

private:
    bool FIsAdd = false;
};
