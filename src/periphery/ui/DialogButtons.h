#pragma once

#include <QDialogButtonBox>
#include <QString>

class QDialog;

// The button row at the bottom of a dialog (OK and Cancel by default, and Help):
// OK and Cancel close the dialog through accept() and reject(), so a dialog's
// checks in accept() run for the Enter key too; Help shows the topic named by
// helpKeyword, which F1 shows as well.
QDialogButtonBox* AddDialogButtons(QDialog* dialog, const QString& helpKeyword,
                                   QDialogButtonBox::StandardButtons buttons = QDialogButtonBox::Ok |
                                                                               QDialogButtonBox::Cancel);
