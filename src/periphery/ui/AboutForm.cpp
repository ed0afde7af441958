#include "periphery/ui/AboutForm.h"

#include "core/FormatText.h"
#include "core/VersionInfo.h"
#include "periphery/ui/ProgramPicture.h"

#include <QGuiApplication>
#include <QLabel>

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
    big.setPointSizeF(big.pointSizeF() * 2.2);
    big.setBold(true);
    lblTitle->setFont(big);
    lblVersion =
        new QLabel(FormatText(QStringLiteral("Version %s [%s]"), {version.VersionString(), "RELEASE"}), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblCopyright = new QLabel(version.LegalCopyright(), this);
    lblCopyright->setObjectName(QStringLiteral("lblCopyright"));

    LayOutPictureDialog(*this, {lblTitle, lblVersion, lblCopyright});
}
