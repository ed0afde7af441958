/*
 * Installs a handler that logs each message box, answers Yes/No questions from the script or with
 * No, and accepts every other kind; the destructor restores the previous handler.
 */
#include "support/MessageBoxRecorder.h"

TMessageBoxRecorder::TMessageBoxRecorder(QList<bool> answers) : FAnswers(std::move(answers)) {
    FPrevious = SetMessageBoxHandler([this](TMessageBoxKind kind, const QString& text) {
        FBoxes.append({kind, text});
        const bool question = kind == TMessageBoxKind::YesNo || kind == TMessageBoxKind::YesNoDefaultNo;
        if (!question)
            return true;
        return FAnswers.isEmpty() ? false : FAnswers.takeFirst();
    });
}

TMessageBoxRecorder::~TMessageBoxRecorder() {
    SetMessageBoxHandler(std::move(FPrevious));
}
