#include "widgets/FileDialogHandler.h"

#include <QApplication>
#include <QFileDialog>

QString ShowQtFileDialog(const TFileDialogRequest& Request) {
    QWidget* parent =
        QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
    if (Request.Kind == TFileDialogKind::Folder)
        return QFileDialog::getExistingDirectory(parent, Request.Title, Request.StartPath);
    return QFileDialog::getOpenFileName(parent, Request.Title, Request.StartPath, Request.Filter);
}
