/*
 * Builds and runs the dialog that collects a custom file type's name and extension, and checks
 * both against the library before it closes. Execute creates the form, runs it modally, and copies
 * the trimmed name and the extension text back only when the dialog was accepted. OK runs
 * FirstRefusal, which checks the name and then, if the extension box is editable, the extension.
 * The first failure focuses its box and shows a warning. Otherwise the dialog accepts.
 */
#include "maintenance/ui/AddFileTypeForm.h"

#include "core/MessageBoxes.h"
#include "db/SampleDB.h"
#include "maintenance/ui/ExtensionValidator.h"
#include "widgets/DialogButtons.h"
#include "widgets/HelpFile.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

bool TAddFileTypeForm::Execute(TSamplesDatabase& db, QString& name, QString& extension, QWidget* parent) {
    TAddFileTypeForm form(db, name, extension, parent);
    if (form.exec() != QDialog::Accepted)
        return false;
    // The boxes are read after exec returns; the form still lives until Execute ends. The name is
    // trimmed here just as FirstRefusal trimmed it for its checks, so the stored name is the one
    // that was checked.
    name = form.edtName->text().trimmed();
    extension = form.edtExtension->text();
    return true;
}

TAddFileTypeForm::TAddFileTypeForm(TSamplesDatabase& db, const QString& name, const QString& extension,
                                   QWidget* parent)
    : QDialog(parent), FDB(db) {
    setObjectName(QStringLiteral("AddFileTypeForm"));
    setWindowTitle(QStringLiteral("Custom File Type"));
    THelpFile::SetHelpKeyword(this, QStringLiteral("FileTypes"));

    edtName = new QLineEdit(name, this);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtExtension = new QLineEdit(this);
    edtExtension->setObjectName(QStringLiteral("edtExtension"));
    // The validator belongs to the box as its Qt parent, so it is destroyed with the box.
    edtExtension->setValidator(new TExtensionValidator(edtExtension));
    edtExtension->setMaxLength(TExtensionValidator::MaxLength);
    edtExtension->setText(extension);
    // A non-empty extension passed in means an existing type is being renamed, so its box is
    // locked. FirstRefusal then skips the extension checks.
    edtExtension->setEnabled(extension.isEmpty());
    auto* extensionRow = new QHBoxLayout;
    extensionRow->addWidget(new QLabel(QStringLiteral("."), this));
    extensionRow->addWidget(edtExtension, 1);

    const TOkCancelHelpButtons buttons = CreateOkCancelHelpButtons(this);
    btnOK = buttons.Ok;
    btnCancel = buttons.Cancel;
    btnHelp = buttons.Help;
    connect(btnOK, &QPushButton::clicked, this, &TAddFileTypeForm::RzDialogButtons1ClickOk);
    connect(btnHelp, &QPushButton::clicked, this, &TAddFileTypeForm::RzDialogButtons1ClickHelp);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("&Name:"), edtName);
    auto* extensionLabel = new QLabel(QStringLiteral("&Extension:"), this);
    // Setting the buddy lets the label's "&E" shortcut move focus to the extension box, which sits
    // inside a nested row layout.
    extensionLabel->setBuddy(edtExtension); // a row of a layout gets no buddy of its own
    fields->addRow(extensionLabel, extensionRow);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(buttons.Row);
    // The width is fixed at 380. The height follows the layout's size hint, so both rows and the
    // button row fit exactly.
    setFixedSize(380, sizeHint().height());
}

// The name checks run before the extension checks, so when both are wrong the user is sent to the
// name first. The name is trimmed as Execute will store it, so " Loops " is checked as "Loops". An
// empty message stays untouched when null is returned.
QLineEdit* TAddFileTypeForm::FirstRefusal(QString& message) {
    const QString name = edtName->text().trimmed();
    if (name.isEmpty()) {
        message = QStringLiteral("You must enter a name for this file type");
        return edtName;
    }
    if (FDB.FileTypes().NameExists(name)) {
        message = QStringLiteral("A file type with this name already exists.");
        return edtName;
    }
    // A locked box holds the extension of the type being renamed, so the empty and duplicate
    // extension checks are skipped for it.
    if (!edtExtension->isEnabled())
        return nullptr;
    if (edtExtension->text().isEmpty()) {
        message = QStringLiteral("You must enter a file extension");
        return edtExtension;
    }
    if (FDB.FileTypes().ExtensionExists(edtExtension->text())) {
        message = QStringLiteral("This extension already exists.");
        return edtExtension;
    }
    return nullptr;
}

// The Enter key presses OK from either box: it is the default button.
void TAddFileTypeForm::RzDialogButtons1ClickOk() {
    QString message;
    // Focus moves to the refused box before the warning appears. Returning without accept keeps
    // the dialog open, so the user can correct that box.
    if (QLineEdit* box = FirstRefusal(message)) {
        box->setFocus();
        ShowWarning(message);
        return;
    }
    accept();
}

void TAddFileTypeForm::RzDialogButtons1ClickHelp() {
    THelpFile::ShowHelpOf(this);
}
