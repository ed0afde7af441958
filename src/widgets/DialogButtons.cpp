/*
 * Builds the standard button rows of dialogs: AddDialogButtons wires OK, Cancel and Help to the
 * dialog and the help router, while CreateOkCancelHelpButtons hands back the three buttons, named
 * for lookup, inside a row the caller places and wires.
 */
#include "widgets/DialogButtons.h"

#include "widgets/HelpFile.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

QDialogButtonBox* AddDialogButtons(QDialog* dialog, const QString& helpKeyword,
                                   QDialogButtonBox::StandardButtons buttons) {
    THelpFile::SetHelpKeyword(dialog, helpKeyword);
    // Help is added on top of whatever buttons the caller asks for, so each box made here has one.
    auto* box = new QDialogButtonBox(buttons | QDialogButtonBox::Help, dialog);
    box->setObjectName(QStringLiteral("btnDialog"));
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // The router is looked up when Help is clicked, not when the box is built, so a box made
    // before the router still works; with no router the click does nothing.
    QObject::connect(box, &QDialogButtonBox::helpRequested, dialog, [dialog] {
        if (THelpFile* help = THelpFile::Instance())
            help->ShowHelpFor(dialog);
    });
    return box;
}

// The same button box as every other dialog's, so that captions and order
// follow the desktop's convention everywhere.
TOkCancelHelpButtons CreateOkCancelHelpButtons(QDialog* dialog) {
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help,
                                     dialog);
    box->setObjectName(QStringLiteral("btnDialog"));
    const auto button = [box](QDialogButtonBox::StandardButton which, const char* name) {
        QPushButton* found = box->button(which);
        found->setObjectName(QLatin1String(name));
        return found;
    };
    TOkCancelHelpButtons buttons{button(QDialogButtonBox::Ok, "btnOK"),
                                 button(QDialogButtonBox::Cancel, "btnCancel"),
                                 button(QDialogButtonBox::Help, "btnHelp"), new QHBoxLayout};
    buttons.Ok->setDefault(true);
    // Only Cancel is connected here; OK's and Help's clicks are left to the caller.
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    buttons.Row->addWidget(box);
    return buttons;
}
