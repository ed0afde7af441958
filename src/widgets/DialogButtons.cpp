#include "widgets/DialogButtons.h"

#include "widgets/HelpFile.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

QDialogButtonBox* AddDialogButtons(QDialog* dialog, const QString& helpKeyword,
                                   QDialogButtonBox::StandardButtons buttons) {
    THelpFile::SetHelpKeyword(dialog, helpKeyword);
    auto* box = new QDialogButtonBox(buttons | QDialogButtonBox::Help, dialog);
    box->setObjectName(QStringLiteral("btnDialog"));
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    QObject::connect(box, &QDialogButtonBox::helpRequested, dialog, [dialog] {
        if (THelpFile* help = THelpFile::Instance())
            help->ShowHelpFor(dialog);
    });
    return box;
}

TOkCancelHelpButtons CreateOkCancelHelpButtons(QDialog* dialog) {
    const auto button = [dialog](const QString& caption, const char* name) {
        auto* created = new QPushButton(caption, dialog);
        created->setObjectName(QLatin1String(name));
        return created;
    };
    TOkCancelHelpButtons buttons{button(QStringLiteral("OK"), "btnOK"),
                                 button(QStringLiteral("Cancel"), "btnCancel"),
                                 button(QStringLiteral("&Help"), "btnHelp"), new QHBoxLayout};
    buttons.Ok->setDefault(true);
    QObject::connect(buttons.Cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    buttons.Row->addStretch();
    for (QPushButton* each : {buttons.Ok, buttons.Cancel, buttons.Help})
        buttons.Row->addWidget(each);
    return buttons;
}
