/*
 * Creates the main window with its object name, title and starting size.
 */
#include "ui/MainForm.h"

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Crateon"));
    resize(1024, 700);
}
