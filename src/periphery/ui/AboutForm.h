#pragma once

#include <QDialog>

class QLabel;

// The about box: the program's picture, title, version and legal notice.
class TAboutForm : public QDialog {
    Q_OBJECT
public:
    static void Execute(QWidget* parent = nullptr);

    explicit TAboutForm(QWidget* parent = nullptr);

    QLabel* lblTitle;
    QLabel* lblVersion;
    QLabel* lblCopyright;
};
