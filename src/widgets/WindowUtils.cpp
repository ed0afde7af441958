/*
 * Holds two widget helpers: one puts a frame into a panel's vertical layout, the other gives a
 * view's unfocused selection its own colours.
 */
#include "widgets/WindowUtils.h"

#include "widgets/PaletteColors.h"

#include <QAbstractItemView>
#include <QVBoxLayout>
#include <QWidget>

void AttachFrame(QWidget* Frame, QWidget* Panel) {
    auto* layout = qobject_cast<QVBoxLayout*>(Panel->layout());
    if (!layout) {
        // Any other layout must go first, because Qt installs no new layout on a widget that still
        // has one.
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
    palette.setColor(QPalette::Inactive, QPalette::Highlight, InactiveSelectionColor(palette));
    // Unfocused selected text keeps the normal text colour so it stays readable on the grey.
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, palette.color(QPalette::Text));
    View->setPalette(palette);
}
