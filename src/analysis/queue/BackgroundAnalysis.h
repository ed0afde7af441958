#pragma once

#include "analysis/SampleAnalysis.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

// Where the background analysis stands, as the status bar shows it.
struct TAnalysisProgress {
    int Done = 0;  // samples analysed and stored
    int Total = 0; // samples that needed analysis when it began
    double SamplesPerSecond = 0;
    double SecondsLeft = -1; // -1 while no rate is known
    bool Paused = false;
    bool Finished = false;
    QString Failure; // why it stopped early, when it failed
};

// Analyses every sample of the library that has no current result, the newest
// first, on worker threads of the lowest priority, and stores the results
// through a connection of its own, a batch to a transaction. What it leaves
// undone (stopped, quit, failed) it finds again the next time it runs.
//
// Stop ends the writer after the batch in hand: it commits what the workers have
// handed over and closes its connection, without waiting for a worker in the
// middle of a file. Everything the threads use is shared with them, so a worker
// that ends later (a long file, storage that stopped answering) touches no freed
// memory and stores nothing; the program does not wait for it at quit beyond
// TDetachedWork's patience.
class TBackgroundAnalysis {
public:
    struct TSetup {
        QString LibraryPath;
        int Workers = 1;
        // Results committed together; a partial batch is committed after BatchMs.
        int BatchSize = 64;
        int BatchMs = 500;
        // How one file is analysed: AnalyseSample in the program.
        std::function<TSampleAnalysis(const QString& path)> Analyse;
    };

    explicit TBackgroundAnalysis(TSetup setup);
    // Asks the threads to stop and lets them end on their own.
    ~TBackgroundAnalysis();
    TBackgroundAnalysis(const TBackgroundAnalysis&) = delete;
    TBackgroundAnalysis& operator=(const TBackgroundAnalysis&) = delete;

    void Stop();
    // A paused analysis starts no new file; the files in hand are finished and stored.
    void SetPaused(bool paused);
    TAnalysisProgress Progress() const;
    // The samples committed since the last call, for the window's connection.
    std::vector<qint64> TakeCommittedSampleIDs();
    // Waits at most the timeout for the writer to end; true when it has.
    bool WaitFinished(int timeoutMs) const;

    // The worker count to use for a setting: at least one, at most the cores.
    static int WorkersFor(int setting);

private:
    struct TShared;
    std::shared_ptr<TShared> FShared;
};
