#include "periphery/ui/AboutForm.h"

#include "core/FormatText.h"
#include "core/VersionInfo.h"
#include "periphery/ui/LicenceForm.h"
#include "periphery/ui/ProgramPicture.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

void TAboutForm::Execute(QWidget* parent) {
    TAboutForm form(parent);
    form.exec();
}

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutForm"));
    const QString title = QGuiApplication::applicationDisplayName();
    setWindowTitle(QStringLiteral("About ") + title);
    const TVersionInfo version;

    lblTitle = new QLabel(title, this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont big = lblTitle->font();
    // The title is 2.2 times the base size, so a 10 pt default font becomes 22 pt.
    big.setPointSizeF(big.pointSizeF() * 2.2);
    big.setBold(true);
    lblTitle->setFont(big);
    lblVersion =
        new QLabel(FormatText(QStringLiteral("Version %s [%s]"), {version.VersionString(), "RELEASE"}), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblCopyright = new QLabel(version.LegalCopyright(), this);
    lblCopyright->setObjectName(QStringLiteral("lblCopyright"));

    lblLicence = new QLabel(
        FormatText(QStringLiteral("%s is free software: you can redistribute it and/or modify it under the "
                                  "terms of the GNU General Public License, version 3 or any later "
                                  "version. It comes with no warranty."),
                   {title}),
        this);
    lblLicence->setObjectName(QStringLiteral("lblLicence"));
    lblLicence->setWordWrap(true);
    // A wrapped label needs a width to wrap at; under the fixed-size layout it would otherwise
    // become a tall, narrow column.
    lblLicence->setMinimumWidth(360);

    QDialogButtonBox* buttons = LayOutPictureDialog(*this, {lblTitle, lblVersion, lblCopyright, lblLicence});
    // HelpRole places the button on the help side of the row, and clicking it neither accepts nor
    // rejects the about box.
    btnLicence = buttons->addButton(QStringLiteral("&Licence"), QDialogButtonBox::HelpRole);
    btnLicence->setObjectName(QStringLiteral("btnLicence"));
    // The licence dialog is parented to the about box and runs modally over it; the about box
    // stays open afterwards.
    connect(btnLicence, &QPushButton::clicked, this, [this] { TLicenceForm::Execute(this); });
}
