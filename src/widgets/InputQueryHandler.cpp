/*
 * Asks for one line of text, prefilled with value, and writes the answer back only on OK, so a
 * cancel leaves value as it was.
 */
#include "widgets/InputQueryHandler.h"

#include <QApplication>
#include <QInputDialog>

bool ShowQtInputQuery(const QString& title, const QString& prompt, QString& value) {
    bool ok = false;
    const QString answer =
        QInputDialog::getText(QApplication::activeWindow(), title, prompt, QLineEdit::Normal, value, &ok);
    if (ok)
        value = answer;
    return ok;
}
