/*
 * The dialog runs the duplicate search on SearchPool, shows the groups found through
 * TDuplicateGroupsModel, and removes the copies the user does not keep. Start builds a request
 * from the library and folder and runs SearchLibraryDuplicates with a shared cancel flag. A
 * watcher hands the outcome back to ShowOutcome on the window's thread, which fills the model and
 * calls EndSearch. FSearching switches the buttons off and turns Cancel into a request to stop.
 * RemoveOthers removes each chosen group's others with the kept file first, then lists again only
 * the files still on disk.
 */
#include "duplicates/ui/DuplicatesForm.h"

#include "core/CRUtils.h"
#include "core/DetachedWork.h"
#include "core/MessageBoxes.h"
#include "db/SampleDB.h"
#include "duplicates/RemoveOthers.h"
#include "duplicates/SearchPool.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

namespace {

using TListedGroup = TDuplicateGroupsModel::TListedGroup;
constexpr int MaxReportLines = 40;

// The report of a removal, as long as a message box can show.
QString ReportText(int removed, int stayed, QStringList lines) {
    // From 45 lines, the first 40 are kept and "… and 5 more" is added.
    if (lines.size() > MaxReportLines) {
        const qsizetype more = lines.size() - MaxReportLines;
        lines = lines.mid(0, MaxReportLines);
        lines << QStringLiteral("… and %1 more").arg(more);
    }
    QString head = QStringLiteral("%1 %2 moved to the Trash.")
                       .arg(removed)
                       .arg(PluralText(removed, QStringLiteral("file was"), QStringLiteral("files were")));
    // The sentence about files that stayed is added only when some did.
    if (stayed > 0)
        head += QStringLiteral(" %1 %2 where %3.")
                    .arg(stayed)
                    .arg(PluralText(stayed, QStringLiteral("file stayed"), QStringLiteral("files stayed")))
                    .arg(PluralText(stayed, QStringLiteral("it was"), QStringLiteral("they were")));
    return head + QStringLiteral("\n\n") + lines.join(QLatin1Char('\n'));
}

} // namespace

TDuplicatesForm::TDuplicatesForm(TSamplesDatabase& db, const QString& folder, QWidget* parent)
    : QDialog(parent), FDB(db), FFolder(folder) {
    setObjectName(QStringLiteral("DuplicatesForm"));
    setWindowTitle(folder.isEmpty() ? QStringLiteral("Find Duplicates")
                                    : QStringLiteral("Find Duplicates in %1").arg(folder));
    resize(1100, 560);
    CreateControls();
}

// A search still running is told to stop; it ends on its own and its result is dropped.
TDuplicatesForm::~TDuplicatesForm() {
    // FCancel is null until Start has run, and then nothing is running.
    if (FCancel)
        FCancel->store(true);
}

void TDuplicatesForm::CreateControls() {
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setWordWrap(true);
    FProgress = new QProgressBar(this);
    FProgress->setObjectName(QStringLiteral("pbSearch"));
    // A range of 0 to 0 makes the bar a busy indicator instead of a percentage.
    FProgress->setRange(0, 0); // the search cannot tell how far it is
    FProgress->setTextVisible(false);

    FModel = new TDuplicateGroupsModel(this);
    FTree = new QTreeView(this);
    FTree->setObjectName(QStringLiteral("tvDuplicates"));
    FTree->setAccessibleName(QStringLiteral("Duplicate groups"));
    FTree->setModel(FModel);
    FTree->setAlternatingRowColors(true);
    // Uniform heights let the view skip measuring each row, which matters with tens of thousands
    // of rows.
    FTree->setUniformRowHeights(true);
    FTree->setTextElideMode(Qt::ElideMiddle); // a folder's last parts tell the packs apart
    FTree->header()->setStretchLastSection(true);
    FTree->setColumnWidth(TDuplicateGroupsModel::colName, 260);
    for (const int column : {TDuplicateGroupsModel::colRelation, TDuplicateGroupsModel::colTags,
                             TDuplicateGroupsModel::colGroups})
        FTree->setColumnWidth(column, 110);
    for (const int column :
         {TDuplicateGroupsModel::colFormat, TDuplicateGroupsModel::colSize, TDuplicateGroupsModel::colRate,
          TDuplicateGroupsModel::colBits, TDuplicateGroupsModel::colRating})
        FTree->setColumnWidth(column, 70);
    // The group button follows the current index; CurrentGroup gives -1 when there is none.
    connect(FTree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { UpdateButtons(); });

    btnRemoveGroup = new QPushButton(QStringLiteral("&Remove the Others"), this);
    btnRemoveGroup->setObjectName(QStringLiteral("btnRemoveGroup"));
    btnRemoveGroup->setToolTip(QStringLiteral("Move the files of this group that are not kept to the Trash"));
    btnRemoveAll = new QPushButton(QStringLiteral("Remove the Others in &All Groups"), this);
    btnRemoveAll->setObjectName(QStringLiteral("btnRemoveAll"));
    btnClose = new QPushButton(QStringLiteral("&Cancel"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(btnRemoveGroup, &QPushButton::clicked, this, [this] { RemoveOthersInGroup(CurrentGroup()); });
    connect(btnRemoveAll, &QPushButton::clicked, this, &TDuplicatesForm::RemoveOthersInAllGroups);
    connect(btnClose, &QPushButton::clicked, this, &TDuplicatesForm::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnRemoveGroup);
    buttons->addWidget(btnRemoveAll);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblStatus);
    layout->addWidget(FProgress);
    layout->addWidget(FTree, 1);
    layout->addLayout(buttons);
    UpdateButtons();
}

void TDuplicatesForm::Start() {
    TDuplicateSearchRequest request;
    request.LibraryPath = FDB.DatabaseName();
    // A read-only library is searched with Remember off.
    request.Remember = !FDB.ReadOnly();
    request.Folder = FFolder;
    // Each search gets a fresh flag. An earlier task keeps its own copy, so a new search cannot be
    // stopped by an old flag.
    FCancel = std::make_shared<std::atomic<bool>>(false);
    FSearching = true;
    lblStatus->setText(QStringLiteral("Comparing the samples%1… Files of the same size are read, "
                                      "sounds of alike outlines decoded; this can take a while.")
                           .arg(FFolder.isEmpty() ? QString() : QStringLiteral(" in this folder")));
    FProgress->show();
    btnClose->setText(QStringLiteral("&Cancel"));
    UpdateButtons();
    auto* watcher = new QFutureWatcher<TDuplicateSearchOutcome>(this);
    // The watcher is a child of the form, so if the form goes first, the watcher goes with it and
    // this slot never runs.
    connect(watcher, &QFutureWatcher<TDuplicateSearchOutcome>::finished, this, [this, watcher] {
        watcher->deleteLater();
        ShowOutcome(watcher->future().takeResult());
    });
    // The search owns what it uses: the window may close before it ends.
    watcher->setFuture(QtConcurrent::run(
        &SearchPool(),
        [request, cancel = FCancel, token = std::make_shared<TDetachedWork::TToken>(TDetachedWork::Begin())] {
            // The lambda holds the request by value, plus the shared flag and a TDetachedWork
            // token, for as long as the task lives.
            return SearchLibraryDuplicates(request, *cancel);
        }));
}

void TDuplicatesForm::reject() {
    // Escape and Cancel stop a running search instead of closing. The button stays disabled until
    // EndSearch enables it again as Close.
    if (FSearching && FCancel) {
        FCancel->store(true); // the groups found so far are shown
        lblStatus->setText(QStringLiteral("Stopping…"));
        btnClose->setEnabled(false);
        return;
    }
    QDialog::reject();
}

void TDuplicatesForm::ShowOutcome(TDuplicateSearchOutcome outcome) {
    if (!outcome.Error.isEmpty()) {
        // On failure the list is emptied, so groups from an earlier search are not left showing.
        ShowGroups({});
        EndSearch(QStringLiteral("The search failed: %1").arg(outcome.Error));
        return;
    }
    std::vector<TListedGroup> groups;
    groups.reserve(outcome.Groups.size());
    for (std::vector<TDuplicateRow>& rows : outcome.Groups)
        groups.push_back({std::move(rows), 0});
    ShowGroups(std::move(groups));
    EndSearch(GroupsText(outcome));
}

QString TDuplicatesForm::GroupsText(const TDuplicateSearchOutcome& outcome) const {
    const std::vector<TListedGroup>& groups = FModel->Groups();
    qsizetype copies = 0;
    // Each group contributes all of its files but the kept one: groups of 3 and 2 give 3 copies.
    for (const TListedGroup& group : groups)
        copies += qsizetype(group.Rows.size()) - 1;
    const size_t samples = outcome.Searched;
    QString text = groups.empty()
                       ? QStringLiteral("No duplicates among %1 samples.").arg(samples)
                       : QStringLiteral("%1 %2 of %3 samples: %4 %5 could go. The marked file of "
                                        "each group is kept; click another to keep it instead.")
                             .arg(groups.size())
                             .arg(PluralText(qint64(groups.size()), QStringLiteral("group")))
                             .arg(samples)
                             .arg(copies)
                             .arg(PluralText(copies, QStringLiteral("copy"), QStringLiteral("copies")));
    if (outcome.Unanalysed > 0)
        text += QStringLiteral(" %1 not analysed yet %2 compared by their bytes alone; the same sound in "
                               "another form is found once the analysis has heard them.")
                    .arg(outcome.Unanalysed)
                    .arg(outcome.Unanalysed == 1 ? QStringLiteral("was") : QStringLiteral("were"));
    // The prefix tells the user that the counts cover only the part of the library searched.
    if (outcome.Cancelled)
        text = QStringLiteral("Stopped before the end. ") + text;
    return text;
}

void TDuplicatesForm::EndSearch(const QString& status) {
    FSearching = false;
    FProgress->hide();
    btnClose->setEnabled(true);
    btnClose->setText(QStringLiteral("&Close"));
    lblStatus->setText(status);
    UpdateButtons();
    // The signal is sent after the buttons and status are reset, so listeners see the finished
    // state.
    Q_EMIT SearchEnded();
}

// Every group is shown open, and "Remove the Others" is ready for the first one.
void TDuplicatesForm::ShowGroups(std::vector<TListedGroup> groups) {
    FModel->SetGroups(std::move(groups));
    FTree->expandAll();
    // Making the first caption current enables "Remove the Others" without a click.
    if (FModel->rowCount() > 0)
        FTree->setCurrentIndex(FModel->index(0, 0));
    UpdateButtons();
}

std::vector<TDuplicateRow> TDuplicatesForm::GroupRows(int group) const {
    const TListedGroup& view = FModel->Groups().at(size_t(group));
    // The kept row comes first, followed by the others in order: with Keep 2 of [a, b, c], the
    // result is [c, a, b]. RemoveOthers relies on front() being the kept file.
    std::vector<TDuplicateRow> rows{view.Rows[view.Keep]};
    for (size_t i = 0; i < view.Rows.size(); ++i)
        if (i != view.Keep)
            rows.push_back(view.Rows[i]);
    return rows;
}

void TDuplicatesForm::SetKeeper(int group, SampleId sample) {
    const std::vector<TDuplicateRow>& rows = FModel->Groups().at(size_t(group)).Rows;
    // If a sample appears twice in a group, the last match wins. A group out of range throws
    // through at().
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].Sample == sample)
            FModel->SetKeep(group, i);
}

int TDuplicatesForm::CurrentGroup() const {
    return TDuplicateGroupsModel::GroupOf(FTree->currentIndex());
}

void TDuplicatesForm::UpdateButtons() {
    // Removal is offered neither during a search nor for a read-only library.
    const bool writable = !FDB.ReadOnly() && !FSearching;
    btnRemoveGroup->setEnabled(writable && CurrentGroup() >= 0);
    btnRemoveAll->setEnabled(writable && GroupCount() > 0);
    if (FDB.ReadOnly())
        btnRemoveAll->setToolTip(FDB.ReadOnlyReason());
}

void TDuplicatesForm::RemoveOthersInGroup(int group) {
    if (group < 0 || group >= GroupCount())
        return;
    const std::vector<TDuplicateRow> rows = GroupRows(group);
    const int others = int(rows.size()) - 1;
    // The question defaults to No, so Enter does not remove anything.
    if (!AskYesNoDefaultNo(
            QStringLiteral("Move %1 %2 to the Trash and keep \"%3\"?\n\nTheir ratings, comments, "
                           "tags and groups are given to the file kept.")
                .arg(others)
                .arg(PluralText(others, QStringLiteral("file")))
                .arg(rows.front().Path)))
        return;
    RemoveOthers({group});
}

void TDuplicatesForm::RemoveOthersInAllGroups() {
    const std::vector<TListedGroup>& groups = FModel->Groups();
    if (groups.empty())
        return;
    int others = 0;
    for (const TListedGroup& view : groups)
        others += int(view.Rows.size()) - 1;
    if (!AskYesNoDefaultNo(
            QStringLiteral("Move %1 %2 of %3 %4 to the Trash, keeping the marked file of each "
                           "group?\n\nTheir ratings, comments, tags and groups are given to the "
                           "file kept.")
                .arg(others)
                .arg(PluralText(others, QStringLiteral("file")))
                .arg(groups.size())
                .arg(PluralText(qint64(groups.size()), QStringLiteral("group")))))
        return;
    // Every group index from 0 to size − 1, in order.
    std::vector<int> all(groups.size());
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = int(i);
    RemoveOthers(all);
}

void TDuplicatesForm::RemoveOthers(const std::vector<int>& groups) {
    int removed = 0;
    int stayed = 0;
    QStringList lines;
    // The edits go into a copy while the model keeps the original. GroupRows reads from the model,
    // so each group index stays valid until ShowGroups replaces the list at the end.
    std::vector<TListedGroup> left = FModel->Groups();
    for (const int group : groups) {
        const std::vector<TDuplicateRow> rows = GroupRows(group);
        std::vector<TGroupSample> others;
        // The loop starts at 1 to skip the kept file at the front.
        for (size_t i = 1; i < rows.size(); ++i)
            others.push_back({rows[i].Sample, rows[i].Path});
        const TRemovalReport report = ::RemoveOthers(FDB, {rows.front().Sample, rows.front().Path}, others);
        removed += report.Removed;
        stayed += report.Stayed;
        lines += report.Lines;
        // What is still in its place stays listed; a group of one file is none.
        TListedGroup& view = left[size_t(group)];
        const SampleId kept = rows.front().Sample;
        // A row is dropped only when its file is gone, so files that could not be moved stay
        // listed. The kept row is never dropped.
        std::erase_if(view.Rows, [&](const TDuplicateRow& row) {
            return row.Sample != kept && !QFileInfo::exists(row.Path);
        });
        // Keep is found again because erasing shifts positions: with Keep 2 in [a, b, c] and a
        // gone, Keep becomes 1.
        view.Keep = size_t(std::find_if(view.Rows.begin(), view.Rows.end(),
                                        [&](const TDuplicateRow& row) { return row.Sample == kept; }) -
                           view.Rows.begin());
    }
    // Groups left with fewer than two files are dropped, and only after the loop, so the indices
    // used above were never shifted.
    std::erase_if(left, [](const TListedGroup& view) { return view.Rows.size() < 2; });
    ShowGroups(std::move(left));
    // The callback runs only when some file was removed. A warning is shown when nothing moved but
    // some stayed; otherwise the report is shown as information.
    if (removed > 0 && OnSamplesRemoved)
        OnSamplesRemoved();
    (removed == 0 && stayed > 0 ? ShowWarning : ShowInfo)(ReportText(removed, stayed, lines));
}
