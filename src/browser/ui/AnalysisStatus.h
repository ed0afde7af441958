#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QStatusBar;
class TAppSettings;
class TBackgroundAnalysis;
class TSamplesDatabase;

// The main window's side of the background analysis: starts it, hands the
// samples it committed to the window's connection (the list's keys follow
// them) and shows its progress in the status bar. It never waits for it.
class TAnalysisStatus : public QObject {
    Q_OBJECT
public:
    TAnalysisStatus(TSamplesDatabase& db, const TAppSettings& settings, QStatusBar* statusBar);
    ~TAnalysisStatus() override;

    // Begins looking for what has no current result; from then on Resume does too.
    // Nothing starts while the library is read-only.
    void Start();
    // Begins again if Start was called once: after a scan, new samples are found.
    void Resume();
    // Asks it to stop (a scan is about to write); Resume begins it again.
    // What it still commits while it ends is passed on all the same.
    void Stop();
    void SetPaused(bool paused);
    bool Running() const { return FAnalysis != nullptr; }
    // Runs after new results were committed and passed on.
    std::function<void()> OnCommitted;

private:
    void Poll();
    void ShowProgress();
    // Hands the samples it committed to the window's connection; true once it has ended.
    bool PassOnCommittedSamples(TBackgroundAnalysis& analysis);

    TSamplesDatabase& FDB;
    const TAppSettings& FSettings;
    QLabel* FLabel;
    QTimer FPollTimer;
    std::unique_ptr<TBackgroundAnalysis> FAnalysis;
    std::vector<std::unique_ptr<TBackgroundAnalysis>> FEnding; // stopped, not yet ended
    bool FStarted = false;
};
