// The main window's commands of the background analysis: analysing samples
// again, and pausing it.
#include "browser/ui/MainForm.h"

#include "browser/ui/AnalysisStatus.h"
#include "browser/ui/FolderTreeFrame.h"
#include "browser/ui/SampleListFrame.h"
#include "smartgroups/SmartGroup.h"

void TMainForm::AnalyseSelection() {
    std::vector<qint64> ids;
    for (qint64 id = FraSampleList->GetFirstSelectedID(); id >= 0; id = FraSampleList->GetNextSelectedID())
        ids.push_back(id);
    FAnalysisStatus->AnalyseAgain(ids);
}

// The folder and everything below it, as its "All from here" lists them.
void TMainForm::AnalyseSelectedFolder() {
    const PNodeData node = FraFolderTree->Selected();
    if (!node || !node->SmartGroup || node->SmartGroup->RuleCount() == 0)
        return;
    const TSmartGroup below(riPath, rcStartsWith, node->SmartGroup->GetRule(0)->Value1());
    FAnalysisStatus->AnalyseAgainWhere(below.AsWhereClause());
}

void TMainForm::AnalyseLibrary() {
    FAnalysisStatus->AnalyseAgainWhere({});
}

void TMainForm::PauseAnalysis(bool paused) {
    FAnalysisStatus->SetPaused(paused);
}
