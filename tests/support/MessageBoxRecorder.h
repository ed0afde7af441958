#pragma once

#include "core/MessageBoxes.h"

#include <QList>
#include <QString>

// Replaces the message boxes while it lives: records every box and answers
// questions from a script (No once the script runs out).
class TMessageBoxRecorder {
public:
    struct TBox {
        TMessageBoxKind Kind;
        QString Text;
    };

    explicit TMessageBoxRecorder(QList<bool> answers = {});
    ~TMessageBoxRecorder();
    TMessageBoxRecorder(const TMessageBoxRecorder&) = delete;
    TMessageBoxRecorder& operator=(const TMessageBoxRecorder&) = delete;

    const QList<TBox>& Boxes() const { return FBoxes; }
    void Clear() { FBoxes.clear(); }

private:
    QList<TBox> FBoxes;
    QList<bool> FAnswers;
    TMessageBoxHandler FPrevious;
};
