#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TSamplesDatabase;

// Asks for a custom file type's name and extension. With an extension given
// the type is being renamed: the extension is shown and cannot be changed.
class TAddFileTypeForm : public QDialog {
    Q_OBJECT
public:
    // True after a valid OK; name is then the trimmed name and extension the
    // extension box's text (without a dot).
    static bool Execute(TSamplesDatabase& db, QString& name, QString& extension, QWidget* parent = nullptr);

    TAddFileTypeForm(TSamplesDatabase& db, const QString& name, const QString& extension,
                     QWidget* parent = nullptr);

    QLineEdit* edtName;
    QLineEdit* edtExtension;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QPushButton* btnHelp;

private:
    void RzDialogButtons1ClickOk();
    void RzDialogButtons1ClickHelp();
    // The box of the first failed check, with its message; null when all pass.
    QLineEdit* FirstRefusal(QString& message);

    TSamplesDatabase& FDB;
};
