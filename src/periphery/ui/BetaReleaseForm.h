#pragma once

#include <QDialog>

class QLabel;

// The notice a pre-release build shows once at start.
class TBetaReleaseForm : public QDialog {
    Q_OBJECT
public:
    static void Execute(QWidget* parent = nullptr);

    explicit TBetaReleaseForm(QWidget* parent = nullptr);

    QLabel* lblHeading;
    QLabel* lblWarning;
};
