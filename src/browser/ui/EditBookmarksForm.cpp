/*
 * Edits a working copy of the library's bookmarks. The constructor loads them into FBookmarks and
 * the list widget, and every action changes both in step, row for row. Nothing reaches the library
 * until the dialog is accepted, when Execute calls Save to write the copy back in list order.
 * UpdateActions keeps the actions' enabled state and the path field in line with the current row,
 * and the place-exists callback decides which bookmarks count as invalid.
 */
#include "browser/ui/EditBookmarksForm.h"

#include "core/InputQuery.h"
#include "db/Transaction.h"
#include "widgets/CommandRefresh.h"
#include "widgets/DialogButtons.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

bool TEditBookmarksForm::Execute(TSamplesDatabase& db, TPlaceExists placeExists, QWidget* parent) {
    TEditBookmarksForm form(db, std::move(placeExists), parent);
    if (form.exec() != QDialog::Accepted)
        return false;
    // Save runs only after OK; a cancelled dialog leaves the stored bookmarks as they were.
    form.Save();
    return true;
}

TEditBookmarksForm::TEditBookmarksForm(TSamplesDatabase& db, TPlaceExists placeExists, QWidget* parent)
    : QDialog(parent), FDB(db), FPlaceExists(std::move(placeExists)) {
    setObjectName(QStringLiteral("EditBookmarksForm"));
    setWindowTitle(QStringLiteral("Edit Bookmarks"));
    auto* intro =
        new QLabel(QStringLiteral("The list below shows the bookmarks you have currently saved. You can "
                                  "rename or delete them, as well as change their order."),
                   this);
    intro->setWordWrap(true);
    auto* note = new QLabel(
        QStringLiteral(
            "Note that the first 10 bookmarks can be accessed via keyboard shortcuts (ALT+1 ... ALT+0)."),
        this);
    note->setWordWrap(true);

    auto* group = new QGroupBox(QStringLiteral("Bookmarks"), this);
    lstBookmarks = new QListWidget(group);
    lstBookmarks->setObjectName(QStringLiteral("lstBookmarks"));
    lstBookmarks->setAccessibleName(QStringLiteral("Bookmarks"));
    lstBookmarks->setTextElideMode(Qt::ElideRight);
    // The filter lets the dialog swallow Alt key presses in the list; see eventFilter.
    lstBookmarks->installEventFilter(this);
    edtPath = new QLineEdit(group);
    edtPath->setObjectName(QStringLiteral("edtPath"));
    // The disabled field only displays the selected bookmark's place, elided, with the full text
    // in its tooltip.
    edtPath->setEnabled(false);
    actRename = NewAction("actRename", QStringLiteral("&Rename"), &TEditBookmarksForm::RenameSelected);
    actDelete = NewAction("actDelete", QStringLiteral("De&lete"), &TEditBookmarksForm::DeleteSelected);
    actDelete->setShortcut(QKeySequence::Delete);
    actMoveUp = NewAction("actMoveUp", QStringLiteral("Move &Up"), &TEditBookmarksForm::MoveSelectedUp);
    actMoveDown =
        NewAction("actMoveDown", QStringLiteral("Move &Down"), &TEditBookmarksForm::MoveSelectedDown);
    actDeleteInvalid = NewAction("actDeleteInvalid", QStringLiteral("Delete Invalid Links"),
                                 &TEditBookmarksForm::DeleteInvalid);
    // Double-clicking a bookmark renames it, just as the Rename button does.
    connect(lstBookmarks, &QListWidget::itemDoubleClicked, actRename, &QAction::trigger);
    connect(lstBookmarks, &QListWidget::currentRowChanged, this, &TEditBookmarksForm::UpdateActions);

    auto* buttons = new QVBoxLayout;
    for (QAction* action : {actRename, actDelete, actMoveUp, actMoveDown, actDeleteInvalid})
        buttons->addWidget(ActionButton(action));
    buttons->addStretch();
    auto* groupLayout = new QGridLayout(group);
    groupLayout->addWidget(lstBookmarks, 0, 0);
    groupLayout->addLayout(buttons, 0, 1);
    groupLayout->addWidget(edtPath, 1, 0, 1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(note);
    layout->addWidget(group, 1);
    layout->addWidget(AddDialogButtons(this, QStringLiteral("Bookmarks")));
    resize(fontMetrics().averageCharWidth() * 70, fontMetrics().height() * 24);

    // The copy's row order is the library's order, which Save later turns into shortcut numbers.
    FBookmarks = FDB.Bookmarks().All();
    for (const TBookmark& bookmark : FBookmarks)
        lstBookmarks->addItem(bookmark.Name);
    if (!FBookmarks.isEmpty())
        lstBookmarks->setCurrentRow(0);
    auto* refresh = new TCommandRefresh([this] { UpdateActions(); }, this);
    refresh->Follow(lstBookmarks->model());
    UpdateActions();
}

QAction* TEditBookmarksForm::NewAction(const char* name, const QString& caption,
                                       void (TEditBookmarksForm::*slot)()) {
    auto* action = new QAction(caption, this);
    action->setObjectName(QLatin1String(name));
    // Adding the action to the dialog lets its shortcut, such as Delete, work while the dialog is
    // active.
    addAction(action);
    connect(action, &QAction::triggered, this, slot);
    return action;
}

QPushButton* TEditBookmarksForm::ActionButton(QAction* action) {
    auto* button = new QPushButton(action->text(), this);
    // The button's name swaps the action's "act" prefix for "btn", so "actMoveUp" gives
    // "btnMoveUp".
    button->setObjectName(QStringLiteral("btn") + action->objectName().mid(3));
    // These buttons never take the default role when focused, so Enter still goes to the dialog's
    // own default button.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, action, &QAction::trigger);
    // The button follows the action's enabled state every time the action changes.
    connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
    return button;
}

void TEditBookmarksForm::UpdateActions() {
    const int row = lstBookmarks->currentRow();
    // currentRow is -1 when nothing is selected; only a row inside the copy counts as selected.
    const bool selected = row >= 0 && row < FBookmarks.size();
    actRename->setEnabled(selected);
    actDelete->setEnabled(selected);
    actMoveUp->setEnabled(selected && row > 0);
    // With a single bookmark, row 0 is also the last, so neither move is enabled.
    actMoveDown->setEnabled(selected && row < FBookmarks.size() - 1);
    actDeleteInvalid->setEnabled(!FBookmarks.isEmpty());
    const QString path =
        selected ? TNavigatorPlace::FromStoredText(FBookmarks[row].Path).DisplayText() : QString();
    // The path is elided in the middle to fit the field's current width less 8 pixels.
    edtPath->setText(edtPath->fontMetrics().elidedText(path, Qt::ElideMiddle, edtPath->width() - 8));
    edtPath->setToolTip(path);
}

void TEditBookmarksForm::Select(int row) {
    lstBookmarks->setCurrentRow(row);
    UpdateActions();
}

void TEditBookmarksForm::RenameSelected() {
    const int row = lstBookmarks->currentRow();
    if (row < 0 || row >= FBookmarks.size())
        return;
    QString name = FBookmarks[row].Name;
    if (!InputQuery(QStringLiteral("Rename Bookmark"), QStringLiteral("Name:"), name))
        return;
    name = name.trimmed();
    if (name.isEmpty())
        return; // an empty answer changes nothing
    FBookmarks[row].Name = name;
    lstBookmarks->item(row)->setText(name);
}

void TEditBookmarksForm::DeleteSelected() {
    const int row = lstBookmarks->currentRow();
    if (row < 0 || row >= FBookmarks.size())
        return;
    FBookmarks.removeAt(row);
    delete lstBookmarks->takeItem(row);
    // The same row is selected next, which now holds the following bookmark, or the new last row
    // when the last one was deleted; deleting row 4 of rows 0 to 4 selects row 3.
    Select(FBookmarks.isEmpty() ? -1 : std::min(row, int(FBookmarks.size()) - 1));
}

void TEditBookmarksForm::Swap(int row, int otherRow) {
    // The widget's items stay in place and only their texts are swapped; the selection follows the
    // moved bookmark to otherRow.
    FBookmarks.swapItemsAt(row, otherRow);
    lstBookmarks->item(row)->setText(FBookmarks[row].Name);
    lstBookmarks->item(otherRow)->setText(FBookmarks[otherRow].Name);
    Select(otherRow);
}

void TEditBookmarksForm::MoveSelectedUp() {
    const int row = lstBookmarks->currentRow();
    if (row > 0 && row < FBookmarks.size())
        Swap(row, row - 1);
}

void TEditBookmarksForm::MoveSelectedDown() {
    const int row = lstBookmarks->currentRow();
    if (row >= 0 && row < FBookmarks.size() - 1)
        Swap(row, row + 1);
}

void TEditBookmarksForm::DeleteInvalid() {
    // Walking from the end keeps the indices of the rows not yet visited valid while rows are
    // removed.
    for (int row = int(FBookmarks.size()) - 1; row >= 0; --row) {
        // A bookmark stays only when the callback reports that its place exists.
        if (FPlaceExists && FPlaceExists(TNavigatorPlace::FromStoredText(FBookmarks[row].Path)))
            continue;
        FBookmarks.removeAt(row);
        delete lstBookmarks->takeItem(row);
    }
    Select(FBookmarks.isEmpty() ? -1 : 0);
}

// Every bookmark is stored again, numbered in list order. What was stored before
// a failure stays stored; the failure goes on to the caller.
void TEditBookmarksForm::Save() {
    // The deletion and every addition run inside this one transaction.
    TTransaction transaction(FDB, TTransaction::TOnExit::Commit);
    FDB.Bookmarks().DeleteAll();
    int shortcut = 0;
    for (const TBookmark& bookmark : FBookmarks)
        FDB.Bookmarks().Add(
            {{}, bookmark.Name, TNavigatorPlace::FromStoredText(bookmark.Path).StoredText(), ++shortcut});
    transaction.Commit();
}

// Alt+digit is the bookmarks' own shortcut in the main window; here it does nothing.
bool TEditBookmarksForm::eventFilter(QObject* watched, QEvent* event) {
    // Any key press with Alt held on the list is swallowed, not only a digit; every other event
    // goes on to the dialog's usual handling.
    if (watched == lstBookmarks && event->type() == QEvent::KeyPress &&
        (static_cast<QKeyEvent*>(event)->modifiers() & Qt::AltModifier))
        return true;
    return QDialog::eventFilter(watched, event);
}
