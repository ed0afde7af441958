#include "widgets/WindowUtils.h"

#include <QAbstractItemView>
#include <QVBoxLayout>
#include <QWidget>

void AttachFrame(QWidget* Frame, QWidget* Panel) {
    auto* layout = qobject_cast<QVBoxLayout*>(Panel->layout());
    if (!layout) {
        delete Panel->layout();
        layout = new QVBoxLayout(Panel);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    Frame->setParent(Panel);
    layout->addWidget(Frame);
    Frame->show();
}

void SetSelectionColours(QAbstractItemView* View) {
    QPalette palette = View->palette();
    palette.setColor(QPalette::Active, QPalette::Highlight, QColor(0x3D, 0x80, 0xDF));
    palette.setColor(QPalette::Active, QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Inactive, QPalette::Highlight, QColor(0xC0, 0xC0, 0xC0));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
    View->setPalette(palette);
}
