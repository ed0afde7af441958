#pragma once

#include <QList>

class QDialog;
class QDialogButtonBox;
class QLabel;
class QWidget;

// A label showing the program's picture at size × size pixels.
QLabel* ProgramPictureLabel(QWidget* parent, int size);

// The layout of the program's small notices: its picture on the left, the rows
// beside it, and an OK button (default and cancel) below; the dialog keeps its size.
// Returns the button row, for a notice with a button of its own.
QDialogButtonBox* LayOutPictureDialog(QDialog& dialog, const QList<QWidget*>& rows);
