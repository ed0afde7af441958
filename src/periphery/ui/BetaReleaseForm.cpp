/*
 * Shows the pre-release notice. Execute centres the dialog on the primary screen and runs it
 * modally. ExecuteOncePerVersion reads the version last recorded under
 * General/PreReleaseNoticeShown. It shows the notice only when that value differs from the current
 * version, and then records the current version.
 */
#include "periphery/ui/BetaReleaseForm.h"

#include "core/ChLog.h"
#include "core/FormatText.h"
#include "core/RegIniFile.h"
#include "core/VersionInfo.h"
#include "periphery/ui/ProgramPicture.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

void TBetaReleaseForm::Execute(QWidget* parent) {
    TBetaReleaseForm form(parent);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // adjustSize runs first so that rect() has the final size; centring on the default size
        // would place the dialog off centre.
        form.adjustSize();
        form.move(screen->availableGeometry().center() - form.rect().center());
    }
    form.exec();
}

void TBetaReleaseForm::ExecuteOncePerVersion(QWidget* parent, TRegIniFile& store, const QString& version) {
    const QString section = QStringLiteral("General");
    const QString key = QStringLiteral("PreReleaseNoticeShown");
    // A missing key reads as an empty string and differs from any real version, so a first start
    // or a new version shows the notice.
    if (store.ReadString(section, key, QString()) == version)
        return;
    Execute(parent);
    // Settings that cannot be written only mean the notice comes again next time.
    try {
        // The version is written only after the dialog closes.
        store.WriteString(section, key, version);
    } catch (const EIniFileError& e) {
        Log.SendWarning(e.Message());
    }
}

TBetaReleaseForm::TBetaReleaseForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("BetaReleaseForm"));
    const QString title = QGuiApplication::applicationDisplayName();
    // The window title is the display name, then " v", then the version string.
    setWindowTitle(title + QStringLiteral(" v") + TVersionInfo().VersionString());

    lblHeading = new QLabel(QStringLiteral("Important: please read carefully"), this);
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
    // The minimum width gives the wrapped warning a width to wrap at inside the fixed-size layout.
    lblWarning->setMinimumWidth(360);

    LayOutPictureDialog(*this, {lblHeading, lblWarning});
}
