#pragma once

#include <QDialog>

class QLabel;
class TRegIniFile;

// The notice a pre-release build shows at start, once for each version.
class TBetaReleaseForm : public QDialog {
    Q_OBJECT
public:
    static void Execute(QWidget* parent = nullptr);
    // Shows the notice unless the store says this version has shown it, and
    // then records that it has.
    static void ExecuteOncePerVersion(QWidget* parent, TRegIniFile& store, const QString& version);

    explicit TBetaReleaseForm(QWidget* parent = nullptr);

    QLabel* lblHeading;
    QLabel* lblWarning;
};
