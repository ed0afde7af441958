#pragma once

#include <QDialog>

class QPlainTextEdit;

// The licence Crateon is distributed under, in full, as compiled into the program.
class TLicenceForm : public QDialog {
    Q_OBJECT
public:
    static void Execute(QWidget* parent = nullptr);

    explicit TLicenceForm(QWidget* parent = nullptr);

    QPlainTextEdit* memLicence;
};
