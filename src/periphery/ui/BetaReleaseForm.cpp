#include "periphery/ui/BetaReleaseForm.h"

#include "core/FormatText.h"
#include "core/VersionInfo.h"
#include "periphery/ui/ProgramPicture.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

void TBetaReleaseForm::Execute(QWidget* parent) {
    TBetaReleaseForm form(parent);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        form.adjustSize();
        form.move(screen->availableGeometry().center() - form.rect().center());
    }
    form.exec();
}

TBetaReleaseForm::TBetaReleaseForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("BetaReleaseForm"));
    const QString title = QGuiApplication::applicationDisplayName();
    setWindowTitle(title + QStringLiteral(" v") + TVersionInfo().VersionString());

    lblHeading = new QLabel(QStringLiteral("IMPORTANT - PLEASE READ CAREFULLY"), this);
    lblHeading->setObjectName(QStringLiteral("lblHeading"));
    QFont bold = lblHeading->font();
    bold.setBold(true);
    lblHeading->setFont(bold);
    lblWarning = new QLabel(
        FormatText(QStringLiteral("This is a pre-release (beta test) version of %s and features are "
                                  "likely to change before the next production release.\r\n\r\n"
                                  "This version should therefore not be used for mission-critical "
                                  "work."),
                   {title}),
        this);
    lblWarning->setObjectName(QStringLiteral("lblWarning"));
    lblWarning->setWordWrap(true);
    lblWarning->setMinimumWidth(360);

    LayOutPictureDialog(*this, {lblHeading, lblWarning});
}
