/*
 * Shows the licence text compiled in at :/LICENSE in a read-only, fixed-pitch editor with a Close
 * button. The window is sized to about 82 character columns and 560 pixels high.
 */
#include "periphery/ui/LicenceForm.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

void TLicenceForm::Execute(QWidget* parent) {
    TLicenceForm form(parent);
    form.exec();
}

TLicenceForm::TLicenceForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("LicenceForm"));
    setWindowTitle(QStringLiteral("Licence"));
    memLicence = new QPlainTextEdit(this);
    memLicence->setObjectName(QStringLiteral("memLicence"));
    memLicence->setAccessibleName(QStringLiteral("Licence"));
    memLicence->setReadOnly(true);
    // The text is laid out in fixed columns, as the licence is published.
    memLicence->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    QFile text(QStringLiteral(":/LICENSE"));
    // If the resource cannot be opened, the editor stays empty and no error is shown.
    if (text.open(QIODevice::ReadOnly))
        memLicence->setPlainText(QString::fromUtf8(text.readAll()));
    // In a fixed-pitch font every character has the width of 'M', so 82 of them give 82 columns;
    // an 8-pixel advance gives 656 pixels.
    const int columns = memLicence->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 82;
    resize(columns, 560);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role, so it closes the dialog through reject().
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(memLicence);
    layout->addWidget(buttons);
}
