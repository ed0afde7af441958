/*
 * Creates a dialog's standard button row, wired to accept, reject and context help.
 */
#include "periphery/ui/DialogButtons.h"

#include "periphery/ui/HelpFile.h"

#include <QDialog>

QDialogButtonBox* AddDialogButtons(QDialog* dialog, const QString& helpKeyword,
                                   QDialogButtonBox::StandardButtons buttons) {
    THelpFile::SetHelpKeyword(dialog, helpKeyword);
    // Help is always added, whatever buttons the caller passes.
    auto* box = new QDialogButtonBox(buttons | QDialogButtonBox::Help, dialog);
    box->setObjectName(QStringLiteral("btnDialog"));
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    QObject::connect(box, &QDialogButtonBox::helpRequested, dialog, [dialog] {
        // When no help file instance exists, Help silently does nothing.
        if (THelpFile* help = THelpFile::Instance())
            help->ShowHelpFor(dialog);
    });
    return box;
}
