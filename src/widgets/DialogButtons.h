#pragma once

#include <QDialogButtonBox>
#include <QString>

class QDialog;
class QHBoxLayout;
class QPushButton;

// The button row at the bottom of a dialog (OK and Cancel by default, and Help):
// OK and Cancel close the dialog through accept() and reject(), so a dialog's
// checks in accept() run for the Enter key too; Help shows the topic named by
// helpKeyword, which F1 shows as well.
QDialogButtonBox* AddDialogButtons(QDialog* dialog, const QString& helpKeyword,
                                   QDialogButtonBox::StandardButtons buttons = QDialogButtonBox::Ok |
                                                                               QDialogButtonBox::Cancel);

// OK (the default button), Cancel and Help in the same box as AddDialogButtons',
// named btnOK, btnCancel and btnHelp, in a row for the dialog's layout. Cancel
// rejects; OK and Help are the dialog's to connect.
struct TOkCancelHelpButtons {
    QPushButton* Ok;
    QPushButton* Cancel;
    QPushButton* Help;
    QHBoxLayout* Row;
};
TOkCancelHelpButtons CreateOkCancelHelpButtons(QDialog* dialog);
