/*
 * Makes a frame fill a panel by adding it to the panel's zero-margin vertical layout, which is
 * created when missing.
 */
#include "ui/WindowUtils.h"

#include <QVBoxLayout>
#include <QWidget>

void AttachFrame(QWidget* Frame, QWidget* Panel) {
    auto* layout = qobject_cast<QVBoxLayout*>(Panel->layout());
    if (!layout) {
        // Any other kind of layout is deleted first, since a widget holds only one layout.
        delete Panel->layout();
        layout = new QVBoxLayout(Panel);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    Frame->setParent(Panel);
    layout->addWidget(Frame);
    Frame->show();
}
