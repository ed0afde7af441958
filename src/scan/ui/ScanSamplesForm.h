#pragma once

#include "scan/StorageHooks.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QStringList>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class TAudioEngine;
class TRex;
class TBackgroundScan;
class TSamplesDatabase;
struct TScanProgress;

// What a scan works with, lent by the program for the length of the scan.
struct TScanResources {
    TSamplesDatabase& DB;
    TAudioEngine& Audio;
    TRex& Rex;
    QStringList ScanDirectories;
    QString DataPath; // the scan error log is written here
};

// The scanning window: walks the scan directories while it is on screen,
// showing where it is and how many samples it found, and ends with the summary.
class TScanSamplesForm : public QDialog {
    Q_OBJECT
public:
    // Scans every scan directory, or only what lies in or holds
    // AForceScanFromDirectory when it is not empty. True unless the user stopped
    // the scan (also when it was refused because a directory is missing).
    static bool Execute(const TScanResources& resources, const QString& forceScanFromDirectory = {},
                        QWidget* parent = nullptr);

    TScanSamplesForm(const TScanResources& resources, const QString& forceScanFromDirectory,
                     QWidget* parent = nullptr);
    ~TScanSamplesForm() override;

    QLabel* imgIcon;
    QLabel* lblStatus;
    QLabel* lblDirectory;
    QProgressBar* ProgressBar;
    QLabel* lblNumNewFiles;
    QPushButton* btnCancel;
    QTimer* tmrStartScan;
    // Set before the window is shown; empty in the program.
    TStorageHooks StorageHooks;

    bool Cancelled() const { return FCancel; }

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void tmrStartScanTimer();
    void btnCancelClick();
    bool StartScan();
    bool CheckDirectoriesExist(const QStringList& directories);
    void Poll();
    void PassOnCommittedSamples();
    void ShowProgress(const TScanProgress& progress);
    void ShowDirectory(const QString& directory);
    void Finish(const TScanProgress& progress);
    void OfferToLeaveWaiting();

    TScanResources FResources;
    QString FForceScanFromDirectory;
    QString FErrorLogFileName;
    std::unique_ptr<TBackgroundScan> FScan; // while a scan runs
    QTimer* FPollTimer;
    QElapsedTimer FSinceStop;
    bool FCancel = false;
    bool FStartRequested = false;
    bool FLeaveOffered = false;
};
