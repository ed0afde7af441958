/*
 * Builds the Find Similar command and its two checkable options, and answers each search from a
 * similarity index that is read on the search pool and then kept. FindFor decides whether the
 * index in hand may answer. If not, it parks the search in FAwaiting through Await, which also
 * sets and restores the busy cursor, and calls ReadVectors. A future watcher hands the read to
 * VectorsRead, which swaps in the new index, releases the old one in the background and runs the
 * parked search through Show. FReading, FReadAgain and FOutOfDate stop a second read from starting
 * while one runs, and make a read that started before samples left run again.
 */
#include "browser/ui/FindSimilar.h"

#include "browser/SimilarPlace.h"
#include "browser/ui/FolderTreeFrame.h"
#include "browser/ui/SampleListFrame.h"
#include "core/DetachedWork.h"
#include "core/MessageBoxes.h"
#include "core/RegIniFile.h"
#include "core/ReleaseInBackground.h"
#include "db/SampleDB.h"
#include "duplicates/SearchPool.h"
#include "duplicates/SimilarIndexRead.h"

#include <QAction>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QIcon>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>
#include <utility>

namespace {

// The options live in this section under these keys; each is read once here and written again at
// every toggle.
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

    // Reads go through a const view of the store, while the toggle handlers below write through
    // FStore itself.
    const TRegIniFile& settings = FStore;
    const auto option = [&](const char* name, const QString& caption, const QString& key, bool byDefault) {
        auto* action = new QAction(caption, window);
        action->setObjectName(QLatin1String(name));
        action->setCheckable(true);
        action->setChecked(settings.ReadBool(OptionsSection, key, byDefault));
        // A toggle stores the new state at once and redoes any similar place in view, so the
        // result follows the option without a new search.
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

TFindSimilar::~TFindSimilar() {
    // Clears a waiting search so that its busy cursor is restored even when the object goes before
    // its read ends.
    Await(std::nullopt);
}

// Frees the index on the pool. A read already under way may have started before the samples left,
// so FReadAgain makes VectorsRead drop its result and read once more.
void TFindSimilar::ForgetVectors() {
    if (FIndex)
        ReleaseInBackground(SearchPool(), std::move(FIndex)); // 80 MB for a million samples
    // Leaves FIndex empty whichever way ReleaseInBackground takes the pointer, so the next FindFor
    // must read again.
    FIndex.reset();
    FReadAgain = FReading;
}

void TFindSimilar::FindForFocusedSample() {
    const PSampleData sample = FList.FocusedSample();
    if (!sample) {
        ShowInfo(QStringLiteral("Select a sample in the list to find the samples that sound like it."));
        return;
    }
    FindFor({sample->ID, sample->Name});
}

// Answered at once when the index is current, or when it holds the sample and is at most 60 s old.
// When it is out of date, holds the sample and is 90 s old, it still answers now and a new read
// starts for later searches. When it lacks the sample, or there is no index, the search waits for
// the read.
void TFindSimilar::FindFor(const TSearch& search) {
    constexpr qint64 OutOfDateForMs = 60000;
    const bool inHand = FIndex && FIndex->Find(search.Sample);
    if (FIndex && (!FOutOfDate || (inHand && FRead.elapsed() <= OutOfDateForMs))) {
        Show(search);
        return;
    }
    if (inHand) {
        Await(std::nullopt);
        Show(search); // and the vectors are read again for the next search
    } else {
        Await(search);
    }
    ReadVectors();
}

// The cursor changes only when waiting starts or ends, so one override is pushed and one restored,
// however often a waiting search is replaced.
void TFindSimilar::Await(std::optional<TSearch> search) {
    const bool waited = FAwaiting.has_value();
    FAwaiting = std::move(search);
    if (waited == FAwaiting.has_value())
        return;
    if (FAwaiting)
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

// A call during a read does nothing, and the running read serves whatever search now waits.
// FOutOfDate is cleared before the read, so results committed while it runs mark the new index out
// of date again.
void TFindSimilar::ReadVectors() {
    if (FReading)
        return;
    FReading = true;
    FOutOfDate = false;
    auto* watcher = new QFutureWatcher<TSimilarIndexRead>(this);
    connect(watcher, &QFutureWatcher<TSimilarIndexRead>::finished, this, [this, watcher] {
        watcher->deleteLater();
        VectorsRead(watcher->future().takeResult());
    });
    // The read owns what it uses: the window may close before it ends.
    watcher->setFuture(QtConcurrent::run(
        &SearchPool(),
        [path = FDB.DatabaseName(), token = std::make_shared<TDetachedWork::TToken>(TDetachedWork::Begin())] {
            return ReadSimilarIndex(path);
        }));
}

void TFindSimilar::VectorsRead(TSimilarIndexRead read) {
    FReading = false;
    // The dropped result goes out of scope here, and the search in FAwaiting stays parked for the
    // new read.
    if (std::exchange(FReadAgain, false)) {
        ReadVectors();
        return;
    }
    if (FIndex)
        ReleaseInBackground(SearchPool(), std::move(FIndex));
    FIndex = std::move(read.Index);
    // Starts the age that FindFor compares with its 60-second limit.
    FRead.start();
    // Copied before Await clears it, so the cursor is restored before any message box opens.
    const std::optional<TSearch> awaiting = FAwaiting;
    Await(std::nullopt);
    if (!awaiting)
        return;
    // A failed read shows an error only when a search waited. Either way FIndex stays empty, so
    // the next FindFor reads again.
    if (!FIndex)
        ShowError(QStringLiteral("The analysed samples could not be read: %1").arg(read.Error));
    else
        Show(*awaiting);
}

// Callers call this only with FIndex set: FindFor checks it first, and VectorsRead tests it before
// calling. Up to NearestCount (50) neighbours are asked for, and their keys go into the place in
// the order Nearest gives them.
void TFindSimilar::Show(const TSearch& search) {
    const std::optional<size_t> row = FIndex->Find(search.Sample);
    if (!row) {
        ShowInfo(
            QStringLiteral("\"%1\" has not been analysed yet, so there is nothing to compare it with.\n\n"
                           "The library is analysed in the background; try again once the status bar "
                           "no longer shows the analysis. A file the analysis could not read, or one "
                           "changed since, is not compared until it has been analysed again.")
                .arg(search.Name));
        return;
    }
    TSimilarOptions options;
    options.Count = NearestCount;
    options.SameCategoryOnly = FSameCategory->isChecked();
    options.OtherFoldersOnly = FOtherFolders->isChecked();
    TSimilarPlace place;
    place.Sample = search.Sample;
    place.SampleName = search.Name;
    for (const TSimilarHit& hit : FIndex->Nearest(*row, options))
        place.Nearest.push_back(hit.Key);
    FTree.ShowSimilar(place);
}

// Acts only when the navigator's selection is a similar place; through FindFor, the redo may
// itself wait for a read.
void TFindSimilar::OptionsChanged() {
    if (const std::optional<TSimilarPlace> shown = FTree.SelectedSimilarPlace())
        FindFor({shown->Sample, shown->SampleName});
}
