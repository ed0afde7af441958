/*
 * Installs a handler that logs each request and answers with the next scripted path or an empty
 * string; the destructor restores the previous handler.
 */
#include "support/FileDialogRecorder.h"

TFileDialogRecorder::TFileDialogRecorder(QList<QString> answers) : FAnswers(std::move(answers)) {
    FPrevious = SetFileDialogHandler([this](const TFileDialogRequest& request) {
        FRequests.append(request);
        return FAnswers.isEmpty() ? QString() : FAnswers.takeFirst();
    });
}

TFileDialogRecorder::~TFileDialogRecorder() {
    SetFileDialogHandler(std::move(FPrevious));
}
