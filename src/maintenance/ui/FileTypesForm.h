#pragma once

#include <QDialog>
#include <QList>

class QPushButton;
class QTabWidget;
class QTreeWidget;
class TSamplesDatabase;

// The library's file types: built-in types can be disabled and enabled again,
// custom types added, renamed and deleted. Disabling or deleting a type removes
// its samples from the library.
class TFileTypesForm : public QDialog {
    Q_OBJECT
public:
    static bool Execute(TSamplesDatabase& db, QWidget* parent = nullptr);

    explicit TFileTypesForm(TSamplesDatabase& db, QWidget* parent = nullptr);

    QTabWidget* pgcFileTypes;
    QTreeWidget* lvBuiltInTypes;
    QTreeWidget* lvCustomTypes;
    QPushButton* btnDisableBuiltInType;
    QPushButton* btnEnableBuiltInType;
    QPushButton* btnAddCustomType;
    QPushButton* btnDeleteCustomType;
    QPushButton* btnRenameCustomType;
    QPushButton* btnHelp;
    QPushButton* btnClose;

protected:
    void reject() override;

private:
    QWidget* CreateBuiltInPage();
    QWidget* CreateCustomPage();
    QLayout* CreateButtons();
    void LoadFileTypes();
    void UpdateButtons();
    // The identifier of the selected row of a list; 0 when none is selected.
    int SelectedTypeID(QTreeWidget* list, const QList<int>& ids) const;
    void SelectCustomType(const QString& name);
    // Disables the selected built-in type or deletes the selected custom one, after asking.
    void RemoveSelectedType(bool custom);

    void btnAddCustomTypeClick();
    void btnDeleteCustomTypeClick();
    void btnRenameCustomTypeClick();
    void btnEnableBuiltInTypeClick();
    void btnDisableBuiltInTypeClick();
    void btnHelpClick();

    TSamplesDatabase& FDB;
    QList<int> FBuiltInFileTypeIDs;
    QList<int> FCustomFileTypeIDs;
};
