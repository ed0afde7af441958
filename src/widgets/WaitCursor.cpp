/*
 * Sets the application's wait cursor on construction and restores it on destruction.
 */
#include "widgets/WaitCursor.h"

#include <QApplication>

TWaitCursor::TWaitCursor() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

TWaitCursor::~TWaitCursor() {
    QApplication::restoreOverrideCursor();
}
