#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The about box: the program's picture, title, version, copyright and licence,
// whose full text it shows on request.
class TAboutForm : public QDialog {
    Q_OBJECT
public:
    static void Execute(QWidget* parent = nullptr);

    explicit TAboutForm(QWidget* parent = nullptr);

    QLabel* lblTitle;
    QLabel* lblVersion;
    QLabel* lblCopyright;
    QLabel* lblLicence;
    QPushButton* btnLicence;
};
