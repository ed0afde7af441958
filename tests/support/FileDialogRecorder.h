#pragma once

#include "core/FileDialogs.h"

#include <QList>
#include <QString>

// Replaces the file and folder pickers while it lives: records every request
// and answers from a script (cancelled once the script runs out).
class TFileDialogRecorder {
public:
    explicit TFileDialogRecorder(QList<QString> answers = {});
    ~TFileDialogRecorder();
    TFileDialogRecorder(const TFileDialogRecorder&) = delete;
    TFileDialogRecorder& operator=(const TFileDialogRecorder&) = delete;

    const QList<TFileDialogRequest>& Requests() const { return FRequests; }
    void Answer(const QString& path) { FAnswers.append(path); }

private:
    QList<TFileDialogRequest> FRequests;
    QList<QString> FAnswers;
    TFileDialogHandler FPrevious;
};
