#include "periphery/AboutForm.h"

#include "core/FormatText.h"
#include "core/VersionInfo.h"
#include "periphery/ProgramPicture.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

// The form lives on the stack, so it is destroyed when exec() returns.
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
    // The title is 2.2 times the base size, so a 9 pt default font becomes 19.8 pt.
    big.setPointSizeF(big.pointSizeF() * 2.2);
    big.setBold(true);
    lblTitle->setFont(big);
    lblVersion =
        new QLabel(FormatText(QStringLiteral("Version %s [%s]"), {version.VersionString(), "RELEASE"}), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblCopyright = new QLabel(version.LegalCopyright(), this);
    lblCopyright->setObjectName(QStringLiteral("lblCopyright"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QGridLayout(this);
    // The picture spans rows 0 to 2 of column 0; the buttons take row 3 across both columns.
    layout->addWidget(ProgramPictureLabel(this, 64), 0, 0, 3, 1, Qt::AlignTop);
    layout->addWidget(lblTitle, 0, 1);
    layout->addWidget(lblVersion, 1, 1);
    layout->addWidget(lblCopyright, 2, 1);
    layout->addWidget(buttons, 3, 0, 1, 2);
    // SetFixedSize pins the dialog to its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
