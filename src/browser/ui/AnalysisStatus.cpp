/*
 * Owns the running background analysis and any stopped ones that are still ending, and polls all
 * of them on one 250 ms timer. Each poll passes the sample IDs they committed to the window's
 * database connection and runs OnCommitted. It also shows the running analysis's progress and
 * drops each analysis once it reports finished. The timer stops when none is left.
 */
#include "browser/ui/AnalysisStatus.h"

#include "analysis/SampleAnalyser.h"
#include "analysis/queue/AnalysisProgressText.h"
#include "analysis/queue/BackgroundAnalysis.h"
#include "core/AppSettings.h"
#include "core/ChLog.h"
#include "db/SampleDB.h"

#include <QLabel>
#include <QStatusBar>
#include <algorithm>

namespace {

constexpr int PollMs = 250;
constexpr int BatchSize = 64;
constexpr int BatchMs = 500;

} // namespace

TAnalysisStatus::TAnalysisStatus(TSamplesDatabase& db, const TAppSettings& settings, QStatusBar* statusBar)
    : FDB(db), FSettings(settings), FLabel(new QLabel(statusBar)) {
    FLabel->setObjectName(QStringLiteral("lblAnalysis"));
    FLabel->hide();
    statusBar->addPermanentWidget(FLabel);
    FPollTimer.setInterval(PollMs);
    connect(&FPollTimer, &QTimer::timeout, this, &TAnalysisStatus::Poll);
}

TAnalysisStatus::~TAnalysisStatus() = default;

void TAnalysisStatus::Start() {
    FStarted = true;
    Resume();
}

void TAnalysisStatus::Resume() {
    // Start must have been called, and the library must be connected and writable.
    if (!FStarted || FDB.ReadOnly() || !FDB.Connected())
        return;
    // Any current analysis is first moved to the ending list, so a resume never runs two analyses
    // as current while the old one's last commits are still passed on.
    Stop();
    FAnalysis = std::make_unique<TBackgroundAnalysis>(TBackgroundAnalysis::TSetup{
        FDB.DatabaseName(), TBackgroundAnalysis::WorkersFor(FSettings.AnalysisWorkers()), BatchSize, BatchMs,
        [](const QString& path) { return AnalyseSample(path); }});
    FPollTimer.start();
}

void TAnalysisStatus::Stop() {
    if (!FAnalysis)
        return;
    FAnalysis->Stop();
    // The stopped analysis is kept, not destroyed, until Poll sees it finished, so its last
    // commits still reach the connection.
    FEnding.push_back(std::move(FAnalysis));
    FLabel->hide();
}

void TAnalysisStatus::SetPaused(bool paused) {
    if (FAnalysis)
        FAnalysis->SetPaused(paused);
}

void TAnalysisStatus::Poll() {
    // erase_if destroys each ending analysis that has finished, but only after its last commits
    // have been passed on.
    std::erase_if(FEnding, [this](const auto& ending) { return PassOnCommittedSamples(*ending); });
    if (FAnalysis)
        ShowProgress();
    if (!FAnalysis && FEnding.empty())
        FPollTimer.stop();
}

void TAnalysisStatus::ShowProgress() {
    const bool ended = PassOnCommittedSamples(*FAnalysis);
    const TAnalysisProgress progress = FAnalysis->Progress(); // finished when ended is
    const QString text = AnalysisProgressText(progress);
    FLabel->setText(text);
    FLabel->setVisible(!text.isEmpty());
    if (!ended)
        return;
    // A non-empty Failure is logged as a warning; progress text alone is not enough to report it.
    if (!progress.Failure.isEmpty())
        Log.SendWarning(QStringLiteral("The analysis stopped: ") + progress.Failure);
    // Once its last commits are passed on, the analysis is dropped; Running then returns false
    // until Resume.
    FAnalysis.reset();
}

bool TAnalysisStatus::PassOnCommittedSamples(TBackgroundAnalysis& analysis) {
    const bool ended = analysis.Progress().Finished; // read first: its last commit comes before
    const std::vector<qint64> committed = analysis.TakeCommittedSampleIDs();
    if (!committed.empty()) {
        FDB.NoteWrittenElsewhere(committed);
        if (OnCommitted)
            OnCommitted();
    }
    return ended;
}
