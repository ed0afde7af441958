/*
 * Makes a label named imgProgram that shows the program's SVG icon from resources, rendered at
 * size × size pixels.
 */
#include "periphery/ProgramPicture.h"

#include <QIcon>
#include <QLabel>

QLabel* ProgramPictureLabel(QWidget* parent, int size) {
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("imgProgram"));
    label->setPixmap(QIcon(QStringLiteral(":/images/crateon.svg")).pixmap(size, size));
    return label;
}
