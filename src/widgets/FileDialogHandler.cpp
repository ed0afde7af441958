/*
 * Maps a file dialog request onto Qt's pickers: folders and opening use QFileDialog's static
 * helpers, while saving builds a dialog by hand to set a default suffix and skip the overwrite
 * question. An empty string means the user cancelled.
 */
#include "widgets/FileDialogHandler.h"

#include <QApplication>
#include <QFileDialog>

namespace {

QString SaveFileName(QWidget* parent, const TFileDialogRequest& request) {
    QFileDialog dialog(parent, request.Title, request.StartPath, request.Filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite); // the command asks in its own words
    dialog.setDefaultSuffix(request.DefaultSuffix);
    // An accepted dialog with nothing selected counts as a cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString ShowQtFileDialog(const TFileDialogRequest& Request) {
    // A modal dialog that is open is preferred as parent, so the picker sits over it rather than
    // over the main window.
    QWidget* parent =
        QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
    if (Request.Kind == TFileDialogKind::Folder)
        return QFileDialog::getExistingDirectory(parent, Request.Title, Request.StartPath);
    if (Request.Kind == TFileDialogKind::OpenFile)
        return QFileDialog::getOpenFileName(parent, Request.Title, Request.StartPath, Request.Filter);
    return SaveFileName(parent, Request);
}
