#pragma once

#include "scan/SampleProperties.h"
#include "scan/StorageHooks.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// Where a background scan stands, as its owner shows it.
struct TScanProgress {
    int NewSamples = 0;
    int UpdatedSamples = 0;
    QString Directory; // the folder being walked
    bool Finished = false;
    QString Failure; // why it stopped early, when it failed
};

// A scan on a thread of its own, writing through a connection of its own, so
// that the window only shows progress and takes Stop. Everything the thread
// uses is its own or shared with it: when its storage stops answering and its
// owner gives up waiting, the thread ends on its own later without touching
// freed memory (the program ends without waiting for it, see TDetachedWork).
class TBackgroundScan {
public:
    struct TSetup {
        QString LibraryPath;
        QStringList Directories;
        QString ErrorLogFileName;
        TSamplePropertiesReader Reader;
        TStorageHooks StorageHooks; // empty in the program
    };

    explicit TBackgroundScan(TSetup setup);
    // Asks the thread to stop and lets it end on its own.
    ~TBackgroundScan();
    TBackgroundScan(const TBackgroundScan&) = delete;
    TBackgroundScan& operator=(const TBackgroundScan&) = delete;

    void Stop();
    TScanProgress Progress() const;
    // The samples committed since the last call, for the window's connection.
    std::vector<qint64> TakeCommittedSampleIDs();
    // Waits at most the timeout for the thread to end; true when it has.
    bool WaitFinished(int timeoutMs) const;

private:
    struct TShared;
    std::shared_ptr<TShared> FShared;
};
