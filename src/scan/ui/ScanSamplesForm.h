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
class TSampleScanner;
class TSamplesDatabase;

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
    void RunScan();
    bool CheckDirectoriesExist(const QStringList& directories);
    void UpdateCountLabel();
    void ShowDirectory(const QString& directory);
    void PumpMessages();

    TScanResources FResources;
    QString FForceScanFromDirectory;
    QString FErrorLogFileName;
    TSampleScanner* FScanner = nullptr; // while a scan runs
    bool FCountsChanged = false;        // since the label last showed them
    bool FCancel = false;
    bool FRunning = false;
    bool FStartRequested = false;
    QElapsedTimer FSincePump;
};
