/*
 * Provides the program's picture label and the shared layout for its small notice dialogs. The
 * picture sits in column 0 and the caller's widgets sit one per row in column 1.
 */
#include "periphery/ui/ProgramPicture.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

QLabel* ProgramPictureLabel(QWidget* parent, int size) {
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("imgProgram"));
    label->setPixmap(QIcon(QStringLiteral(":/images/crateon.svg")).pixmap(size, size));
    return label;
}

QDialogButtonBox* LayOutPictureDialog(QDialog& dialog, const QList<QWidget*>& rows) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    auto* layout = new QGridLayout(&dialog);
    // The picture spans every row; with two rows it covers rows 0 and 1, and the buttons go in row
    // 2.
    layout->addWidget(ProgramPictureLabel(&dialog, 64), 0, 0, int(rows.size()), 1, Qt::AlignTop);
    for (int row = 0; row < rows.size(); ++row)
        layout->addWidget(rows[row], row, 1);
    layout->addWidget(buttons, int(rows.size()), 0, 1, 2);
    // SetFixedSize pins the dialog to its layout's size hint.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    return buttons;
}
