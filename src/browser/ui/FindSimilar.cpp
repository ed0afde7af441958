#include "browser/ui/FindSimilar.h"

#include "analysis/AnalysisBytes.h"
#include "browser/SimilarPlace.h"
#include "browser/ui/FolderTreeFrame.h"
#include "browser/ui/SampleListFrame.h"
#include "core/MessageBoxes.h"
#include "core/RegIniFile.h"
#include "db/AnalysedSamples.h"
#include "db/SampleDB.h"
#include "duplicates/LibraryDuplicates.h"
#include "widgets/WaitCursor.h"

#include <QAction>
#include <QIcon>
#include <QWidget>

namespace {

const QString OptionsSection = QStringLiteral("Find Similar");
const QString SameCategoryKey = QStringLiteral("SameCategoryOnly");
const QString OtherFoldersKey = QStringLiteral("OtherFoldersOnly");

} // namespace

TFindSimilar::TFindSimilar(TSamplesDatabase& db, TRegIniFile& store, TFolderTreeFrame& tree,
                           TSampleListFrame& list, QWidget* window)
    : QObject(window), FDB(db), FStore(store), FTree(tree), FList(list) {
    FFind = new QAction(QStringLiteral("Fin&d Similar"), window);
    FFind->setObjectName(QStringLiteral("actFindSimilar"));
    FFind->setStatusTip(QStringLiteral("List the samples that sound most like this one"));
    FFind->setIcon(QIcon(QStringLiteral(":/images/commands/find.svg")));
    FFind->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    window->addAction(FFind); // the key works in mini mode too
    connect(FFind, &QAction::triggered, this, &TFindSimilar::FindForFocusedSample);

    const TRegIniFile& settings = FStore;
    const auto option = [&](const char* name, const QString& caption, const QString& key, bool byDefault) {
        auto* action = new QAction(caption, window);
        action->setObjectName(QLatin1String(name));
        action->setCheckable(true);
        action->setChecked(settings.ReadBool(OptionsSection, key, byDefault));
        connect(action, &QAction::toggled, this, [this, key](bool on) {
            FStore.WriteBool(OptionsSection, key, on);
            OptionsChanged();
        });
        return action;
    };
    // The features alone mix kicks with toms and snares; within the analysis's
    // category nearly every neighbour is of the same kind.
    FSameCategory = option("mnuSimilarSameCategory", QStringLiteral("Similar: Same &Category Only"),
                           SameCategoryKey, true);
    FOtherFolders = option("mnuSimilarOtherFolders", QStringLiteral("Similar: &Other Folders Only"),
                           OtherFoldersKey, false);
}

TFindSimilar::~TFindSimilar() = default;

void TFindSimilar::ForgetVectors() {
    FIndex.reset();
}

const TSimilarIndex& TFindSimilar::IndexFor(qint64 sample) {
    constexpr qint64 OutOfDateForMs = 60000;
    const bool readAgain =
        !FIndex || (FOutOfDate && (!FIndex->Find(sample) || FRead.elapsed() > OutOfDateForMs));
    if (readAgain) {
        const TWaitCursor waiting;
        FIndex = std::make_unique<TSimilarIndex>(SimilarIndexOf(AnalysedSamples(FDB, FeaturesVersion)));
        FOutOfDate = false;
        FRead.start();
    }
    return *FIndex;
}

void TFindSimilar::FindForFocusedSample() {
    const PSampleData sample = FList.FocusedSample();
    if (!sample) {
        ShowInfo(QStringLiteral("Select a sample in the list to find the samples that sound like it."));
        return;
    }
    FindFor(sample->ID, sample->Name);
}

void TFindSimilar::FindFor(qint64 sample, const QString& name) {
    const TSimilarIndex& index = IndexFor(sample);
    const std::optional<size_t> row = index.Find(sample);
    if (!row) {
        ShowInfo(
            QStringLiteral("\"%1\" has not been analysed yet, so there is nothing to compare it with.\n\n"
                           "The library is analysed in the background; try again once the status bar "
                           "no longer shows the analysis. A file the analysis could not read, or one "
                           "changed since, is not compared until it has been analysed again.")
                .arg(name));
        return;
    }
    TSimilarOptions options;
    options.Count = NearestCount;
    options.SameCategoryOnly = FSameCategory->isChecked();
    options.OtherFoldersOnly = FOtherFolders->isChecked();
    TSimilarPlace place;
    place.Sample = sample;
    place.SampleName = name;
    for (const TSimilarHit& hit : index.Nearest(*row, options))
        place.Nearest.push_back(hit.Key);
    FTree.ShowSimilar(place);
}

void TFindSimilar::OptionsChanged() {
    if (const std::optional<TSimilarPlace> shown = FTree.SelectedSimilarPlace())
        FindFor(shown->Sample, shown->SampleName);
}
