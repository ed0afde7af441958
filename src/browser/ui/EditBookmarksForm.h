#pragma once

#include "browser/NavigatorPlace.h"
#include "db/SampleDB.h"

#include <QDialog>
#include <QList>
#include <functional>

class QAction;
class QListWidget;
class QLineEdit;
class QPushButton;

// The bookmark editor: rename, delete and reorder the saved bookmarks on a
// working copy; OK stores them in the list's order, so the Alt+1 … Alt+0
// shortcut numbers follow that order.
class TEditBookmarksForm : public QDialog {
    Q_OBJECT
public:
    // placeExists tells whether a navigator place still has a node ("Delete Invalid Links").
    using TPlaceExists = std::function<bool(const TNavigatorPlace& place)>;

    static bool Execute(TSamplesDatabase& db, TPlaceExists placeExists, QWidget* parent = nullptr);

    TEditBookmarksForm(TSamplesDatabase& db, TPlaceExists placeExists, QWidget* parent = nullptr);

    const QList<TBookmark>& Bookmarks() const { return FBookmarks; }
    // Stores the working list: every bookmark again, numbered in list order,
    // each place in its stored text of today.
    void Save();
    // Enables the actions and shows the selected bookmark's path.
    void UpdateActions();

    QListWidget* lstBookmarks;
    QLineEdit* edtPath;
    QAction* actRename;
    QAction* actDelete;
    QAction* actMoveUp;
    QAction* actMoveDown;
    QAction* actDeleteInvalid;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* NewAction(const char* name, const QString& caption, void (TEditBookmarksForm::*slot)());
    QPushButton* ActionButton(QAction* action);
    void RenameSelected();
    void DeleteSelected();
    void MoveSelectedUp();
    void MoveSelectedDown();
    void DeleteInvalid();
    void Swap(int row, int otherRow);
    void Select(int row);

    TSamplesDatabase& FDB;
    TPlaceExists FPlaceExists;
    QList<TBookmark> FBookmarks;
};
