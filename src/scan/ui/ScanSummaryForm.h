#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;
class QTreeWidget;

// The window at the end of a scan: the counts of new and updated samples and
// the files that could not be scanned, read back from the scan error log.
class TScanSummaryForm : public QDialog {
    Q_OBJECT
public:
    static bool Execute(int ANumNewFiles, int ANumUpdatedFiles, const QString& AErrorLogFileName,
                        QWidget* parent = nullptr);

    TScanSummaryForm(int ANumNewFiles, int ANumUpdatedFiles, const QString& AErrorLogFileName,
                     QWidget* parent = nullptr);

    QLabel* lblScanComplete;
    QLabel* lblScanSummary;
    QFrame* bvlDivider;
    QLabel* imgSkippedFiles;
    QLabel* lblSkippedFiles;
    QLabel* lblSkippedFilesDescription;
    QTreeWidget* lvErrors;
    QPushButton* btnShowInExplorer;
    QPushButton* btnClose;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void LoadErrorLog();
    void ShowCompact();
    void btnShowInExplorerClick();

    int FNumNewFiles;
    int FNumUpdatedFiles;
    QString FErrorLogFileName;
};
