/*
 * Provides the small dialogs that ask for one name: a group, a tag or tag category (new or
 * renamed), or a bookmark. TNameForm builds the prompt, the edit box and the buttons, and each
 * subclass constructor fills FChecks and, for the new-item forms, FWrite. On confirm, accept runs
 * the checks in order and then the write, and the dialog closes only if both get through. Each
 * static Execute runs its dialog modally on the stack and passes results back only when it was
 * accepted.
 */
#include "browser/ui/NameForms.h"

#include "browser/NavigatorPlace.h"
#include "core/Exception.h"
#include "core/MessageBoxes.h"
#include "db/SampleDB.h"
#include "widgets/DialogButtons.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Name() has already trimmed the text, so a name of only blanks counts as empty here.
bool IsEmpty(const QString& name) {
    return name.isEmpty();
}

// A rename to a different letter case of the same name is no clash.
bool SameIgnoringCase(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// exec blocks until the dialog closes; anything other than Accepted counts as cancelled.
bool Run(QDialog& form) {
    return form.exec() == QDialog::Accepted;
}

// Three characters: a space on each side of the angle mark. Cutting code below adds its size to a
// found index.
const QString CaptionSeparator = QStringLiteral(" \u203A ");

// A navigator place as its captions read, without the Library every place starts
// at: Library, Tags, Kit suggests "Tags › Kit".
QString CaptionPath(const TNavigatorPlace& place) {
    // The first step is dropped only when more follow, so a lone [Library] still gives "Library"
    // and never an empty name.
    QStringList steps = place.Steps();
    if (steps.size() > 1)
        steps.removeFirst();
    return steps.join(CaptionSeparator);
}

} // namespace

// The given name fills the box. An empty name, as the new-item forms pass, starts the box blank.
TNameForm::TNameForm(const QString& caption, const QString& prompt, const QString& helpKeyword,
                     const QString& name, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(caption);
    lblName = new QLabel(prompt, this);
    lblName->setObjectName(QStringLiteral("lblName"));
    edtName = new QLineEdit(name, this);
    edtName->setObjectName(QStringLiteral("edtName"));
    // About forty average characters wide, in the dialog's own font.
    edtName->setMinimumWidth(fontMetrics().averageCharWidth() * 40);
    lblName->setBuddy(edtName);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblName);
    layout->addWidget(edtName);
    layout->addSpacing(8);
    layout->addWidget(AddDialogButtons(this, helpKeyword));
    // The dialog takes the layout's size and cannot be resized, so the rows that ShowOriginalName
    // inserts make it grow.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Copies the edit box's text at the time of the call, so it must come after the constructor has
// filled the box. The original name goes above the prompt at rows 0 and 1, with spacing at row 2,
// and is disabled so it reads but cannot be changed.
void TNameForm::ShowOriginalName(const QString& prompt) {
    lblOriginalName = new QLabel(prompt, this);
    lblOriginalName->setObjectName(QStringLiteral("lblOriginalName"));
    edtOriginalName = new QLineEdit(edtName->text(), this);
    edtOriginalName->setObjectName(QStringLiteral("edtOriginalName"));
    edtOriginalName->setEnabled(false);
    lblOriginalName->setBuddy(edtOriginalName);
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    layout->insertWidget(0, lblOriginalName);
    layout->insertWidget(1, edtOriginalName);
    layout->insertSpacing(2, 4);
}

QString TNameForm::Name() const {
    return edtName->text().trimmed();
}

// A library failure keeps the dialog open with the user's text; nothing
// escapes the button's signal.
void TNameForm::accept() {
    const QString name = Name();
    // The first failing check stops the rest. With an empty name, only the empty-name warning is
    // shown, never the clash one.
    for (const TCheck& check : FChecks) {
        if (check.Fails(name)) {
            edtName->setFocus();
            ShowWarning(check.Message);
            return;
        }
    }
    // Group and rename forms have no FWrite; their callers use the returned name.
    if (FWrite) {
        try {
            FWrite(name);
        } catch (const Exception& e) {
            ShowError(e.Message());
            return;
        }
    }
    QDialog::accept();
}

// name holds the starting text and receives the trimmed result; it is left unchanged on cancel.
bool TGroupForm::Execute(QString& name, QWidget* parent) {
    TGroupForm form(name, parent);
    if (!Run(form))
        return false;
    name = form.Name();
    return true;
}

TGroupForm::TGroupForm(const QString& name, QWidget* parent)
    : TNameForm(QStringLiteral("Group"), QStringLiteral("Enter a name for this Group:"),
                QStringLiteral("Groups"), name, parent) {
    setObjectName(QStringLiteral("GroupForm"));
    // Groups get no clash check, so two groups may share a name.
    FChecks = {{IsEmpty, QStringLiteral("You must enter a name for this Group.")}};
}

bool TRenameTagForm::Execute(TSamplesDatabase& db, QString& tagName, QWidget* parent) {
    TRenameTagForm form(db, tagName, parent);
    if (!Run(form))
        return false;
    tagName = form.Name();
    return true;
}

TRenameTagForm::TRenameTagForm(TSamplesDatabase& db, const QString& tagName, QWidget* parent)
    : TNameForm(QStringLiteral("Rename Tag"), QStringLiteral("Enter a new name for this tag:"),
                QStringLiteral("Tags"), tagName, parent) {
    setObjectName(QStringLiteral("RenameTagForm"));
    ShowOriginalName(QStringLiteral("Original name:"));
    FChecks = {{IsEmpty, QStringLiteral("You must enter a name for this tag.")},
               {[&db, tagName](const QString& name) {
                    return !SameIgnoringCase(name, tagName.trimmed()) && db.Tags().Exists(name);
                },
                QStringLiteral("A tag with this name already exists.")}};
}

bool TRenameTagCategoryForm::Execute(TSamplesDatabase& db, QString& tagCategoryName, QWidget* parent) {
    TRenameTagCategoryForm form(db, tagCategoryName, parent);
    if (!Run(form))
        return false;
    tagCategoryName = form.Name();
    return true;
}

TRenameTagCategoryForm::TRenameTagCategoryForm(TSamplesDatabase& db, const QString& tagCategoryName,
                                               QWidget* parent)
    : TNameForm(QStringLiteral("Rename Tag Category"), QStringLiteral("Enter a new name for this tag:"),
                QStringLiteral("Tags"), tagCategoryName, parent) {
    setObjectName(QStringLiteral("RenameTagCategoryForm"));
    ShowOriginalName(QStringLiteral("Original name:"));
    FChecks = {{IsEmpty, QStringLiteral("You must enter a name for this tag category.")},
               {[&db, tagCategoryName](const QString& name) {
                    return !SameIgnoringCase(name, tagCategoryName.trimmed()) &&
                           db.Tags().CategoryExists(name);
                },
                QStringLiteral("A tag category with this name already exists.")}};
}

// tagID is set only when the dialog was accepted, so FWrite has already run and filled FTagID.
bool TNewTagForm::Execute(TSamplesDatabase& db, int tagCategoryID, int& tagID, QWidget* parent) {
    TNewTagForm form(db, tagCategoryID, parent);
    if (!Run(form))
        return false;
    tagID = form.TagID();
    return true;
}

TNewTagForm::TNewTagForm(TSamplesDatabase& db, int tagCategoryID, QWidget* parent)
    : TNameForm(QStringLiteral("New Tag"), QStringLiteral("Enter a name for this tag:"),
                QStringLiteral("Tags"), {}, parent) {
    setObjectName(QStringLiteral("NewTagForm"));
    FChecks = {{IsEmpty, QStringLiteral("You must enter a name for this tag.")},
               {[&db](const QString& name) { return db.Tags().Exists(name); },
                QStringLiteral("A tag with this name already exists.")}};
    // Runs inside accept, after the checks pass, and keeps the new tag's id for TagID() to report
    // after exec returns.
    FWrite = [this, &db, tagCategoryID](const QString& name) {
        FTagID = int(db.Tags().Add(TagCategoryId(tagCategoryID), name).Value());
    };
}

bool TNewTagCategoryForm::Execute(TSamplesDatabase& db, int& tagCategoryID, QWidget* parent) {
    TNewTagCategoryForm form(db, parent);
    if (!Run(form))
        return false;
    tagCategoryID = form.TagCategoryID();
    return true;
}

TNewTagCategoryForm::TNewTagCategoryForm(TSamplesDatabase& db, QWidget* parent)
    : TNameForm(QStringLiteral("New Tag Category"), QStringLiteral("Enter a name for this category:"),
                QStringLiteral("Tags"), {}, parent) {
    setObjectName(QStringLiteral("NewTagCategoryForm"));
    FChecks = {{IsEmpty, QStringLiteral("You must enter a name for this tag category.")},
               {[&db](const QString& name) { return db.Tags().CategoryExists(name); },
                QStringLiteral("A tag category with this name already exists.")}};
    // Same pattern as the new tag form: the id of the added category is kept for TagCategoryID().
    FWrite = [this, &db](const QString& name) { FTagCategoryID = int(db.Tags().AddCategory(name).Value()); };
}

// Only reports whether the user confirmed; on confirm the bookmark has already been written by
// FWrite.
bool TNewBookmarkForm::Execute(TSamplesDatabase& db, const TNavigatorPlace& place, QWidget* parent) {
    TNewBookmarkForm form(db, place, parent);
    return Run(form);
}

// Steps Library, Tags, Kit suggest "Tags › Kit", with FLeadingFolders "Tags › " (the parent's
// caption path plus the separator). With two steps or fewer it stays empty, since the suggestion
// then has a single step.
TNewBookmarkForm::TNewBookmarkForm(TSamplesDatabase& db, const TNavigatorPlace& place, QWidget* parent)
    : TNameForm(QStringLiteral("New Bookmark"), QStringLiteral("Enter a name for this bookmark:"),
                QStringLiteral("Bookmarks"), CaptionPath(place), parent),
      FLeadingFolders(place.Steps().size() > 2 ? CaptionPath(place.Parent()) + CaptionSeparator : QString()) {
    setObjectName(QStringLiteral("NewBookmarkForm"));
    FChecks = {{IsEmpty, QStringLiteral("You must enter a name for this bookmark.")}};
    // The place's stored text is taken now, so the bookmark points at the place the dialog was
    // opened for, whatever the user names it.
    FWrite = [&db, stored = place.StoredText()](const QString& name) {
        db.Bookmarks().Add({{}, name, stored, db.Bookmarks().NextShortcutID()});
    };
    // Watches the box's focus, which eventFilter uses to pick the selection.
    edtName->installEventFilter(this);
}

// Entering the box selects the leading folders of the suggested name, so that
// typing replaces them and keeps the last step of the path. The last step may
// hold the separator itself; only a name the user has changed is cut at its last one.
bool TNewBookmarkForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edtName && event->type() == QEvent::FocusIn) {
        // Deferred to the next event-loop turn, so the selection is set after the edit box has
        // finished its own focus-in handling.
        QTimer::singleShot(0, edtName, [this] {
            const QString name = edtName->text();
            const qsizetype lastSeparator = name.lastIndexOf(CaptionSeparator);
            // The unchanged "Tags › Kit" starts with "Tags › ", so the first 7 characters are
            // selected. An edited "Drums › Snare" has its last separator at 5, so 8 characters are
            // selected. "Kit" has no separator, so the result is 0 and nothing is selected.
            const qsizetype leading = !FLeadingFolders.isEmpty() && name.startsWith(FLeadingFolders)
                                          ? FLeadingFolders.size()
                                      : lastSeparator < 0 ? 0
                                                          : lastSeparator + CaptionSeparator.size();
            // The cursor goes to the start first, so with nothing to select it does not sit at the
            // end.
            edtName->setCursorPosition(0);
            if (leading > 0)
                edtName->setSelection(0, int(leading));
        });
    }
    // The event is passed on, not consumed, so the box still receives its focus.
    return TNameForm::eventFilter(watched, event);
}
