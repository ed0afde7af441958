#include "duplicates/ui/DuplicatesForm.h"

#include "core/CRUtils.h"
#include "core/DetachedWork.h"
#include "core/MessageBoxes.h"
#include "db/SampleDB.h"
#include "duplicates/RemoveOthers.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

namespace {

enum TColumn {
    colName,
    colRelation,
    colFormat,
    colSize,
    colRate,
    colBits,
    colRating,
    colTags,
    colGroups,
    colFolder
};
constexpr int GroupRole = Qt::UserRole;
constexpr int RowRole = Qt::UserRole + 1;
constexpr int MaxReportLines = 40;

QString RatingText(int rating) {
    return rating > 0 ? QString(rating, QChar(0x2605)) : QString();
}

// The report of a removal, as long as a message box can show.
QString ReportText(int removed, int stayed, QStringList lines) {
    if (lines.size() > MaxReportLines) {
        const qsizetype more = lines.size() - MaxReportLines;
        lines = lines.mid(0, MaxReportLines);
        lines << QStringLiteral("… and %1 more").arg(more);
    }
    QString head = QStringLiteral("%1 %2 moved to the Trash.")
                       .arg(removed)
                       .arg(PluralText(removed, QStringLiteral("file was"), QStringLiteral("files were")));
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
    if (FCancel)
        FCancel->store(true);
}

void TDuplicatesForm::CreateControls() {
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setWordWrap(true);
    FProgress = new QProgressBar(this);
    FProgress->setObjectName(QStringLiteral("pbSearch"));
    FProgress->setRange(0, 0); // the search cannot tell how far it is
    FProgress->setTextVisible(false);

    FTree = new QTreeWidget(this);
    FTree->setObjectName(QStringLiteral("tvDuplicates"));
    FTree->setAccessibleName(QStringLiteral("Duplicate groups"));
    FTree->setHeaderLabels({QStringLiteral("Keep / File"), QStringLiteral("Relation"),
                            QStringLiteral("Format"), QStringLiteral("Size"), QStringLiteral("Rate"),
                            QStringLiteral("Bits"), QStringLiteral("Rating"), QStringLiteral("Tags"),
                            QStringLiteral("Groups"), QStringLiteral("Folder")});
    FTree->setAlternatingRowColors(true);
    FTree->setUniformRowHeights(true);
    FTree->header()->setStretchLastSection(true);
    FTree->setColumnWidth(colName, 260);
    for (const int column : {colRelation, colTags, colGroups})
        FTree->setColumnWidth(column, 110);
    for (const int column : {colFormat, colSize, colRate, colBits, colRating})
        FTree->setColumnWidth(column, 70);
    connect(FTree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (column == colName && !FFilling)
            KeepChecked(item);
    });
    connect(FTree, &QTreeWidget::currentItemChanged, this, [this] { UpdateButtons(); });

    btnRemoveGroup = new QPushButton(QStringLiteral("&Remove the Others"), this);
    btnRemoveGroup->setObjectName(QStringLiteral("btnRemoveGroup"));
    btnRemoveGroup->setToolTip(QStringLiteral("Move the files of this group that are not kept to the Trash"));
    btnRemoveAll = new QPushButton(QStringLiteral("Remove the Others in &All Groups"), this);
    btnRemoveAll->setObjectName(QStringLiteral("btnRemoveAll"));
    FListing = new QTimer(this);
    FListing->setSingleShot(true);
    connect(FListing, &QTimer::timeout, this, &TDuplicatesForm::ListSlice);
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
    request.Remember = !FDB.ReadOnly();
    request.Folder = FFolder;
    FListing->stop(); // an earlier outcome still being listed gives way
    FCancel = std::make_shared<std::atomic<bool>>(false);
    FSearching = true;
    lblStatus->setText(QStringLiteral("Comparing the analysed samples%1… Files of the same size are read, "
                                      "sounds of alike outlines decoded; this can take a while.")
                           .arg(FFolder.isEmpty() ? QString() : QStringLiteral(" in this folder")));
    FProgress->show();
    btnClose->setText(QStringLiteral("&Cancel"));
    UpdateButtons();
    auto* watcher = new QFutureWatcher<TDuplicateSearchOutcome>(this);
    connect(watcher, &QFutureWatcher<TDuplicateSearchOutcome>::finished, this, [this, watcher] {
        watcher->deleteLater();
        ShowOutcome(watcher->future().takeResult());
    });
    // The search owns what it uses: the window may close before it ends.
    watcher->setFuture(QtConcurrent::run(
        [request, cancel = FCancel, token = std::make_shared<TDetachedWork::TToken>(TDetachedWork::Begin())] {
            return SearchLibraryDuplicates(request, *cancel);
        }));
}

void TDuplicatesForm::reject() {
    if (FSearching && FCancel) {
        FCancel->store(true); // the groups found so far are shown
        lblStatus->setText(QStringLiteral("Stopping…"));
        btnClose->setEnabled(false);
        return;
    }
    QDialog::reject();
}

// The groups are read and shown a slice at a time between the window's events:
// reading thousands of files' rows and filling the tree at once would hold the
// window up for a good part of a second.
void TDuplicatesForm::ShowOutcome(TDuplicateSearchOutcome outcome) {
    FGroups.clear();
    FTree->clear();
    if (!outcome.Error.isEmpty()) {
        EndSearch(QStringLiteral("The search failed: %1").arg(outcome.Error));
        return;
    }
    FOutcome = std::move(outcome);
    FNextGroup = 0;
    FReader = std::make_unique<TDuplicateRowReader>(FDB);
    ListSlice();
}

void TDuplicatesForm::ListSlice() {
    constexpr qint64 SliceMs = 10;
    QElapsedTimer slice;
    slice.start();
    try {
        while (FNextGroup < FOutcome.Groups.size() && slice.elapsed() < SliceMs)
            AddGroup(FOutcome.Groups[FNextGroup++]);
    } catch (const std::exception& error) {
        FGroups.clear();
        FTree->clear();
        EndSearch(QStringLiteral("The groups could not be read: %1").arg(QString::fromUtf8(error.what())));
        return;
    }
    if (FNextGroup < FOutcome.Groups.size())
        FListing->start(0);
    else
        EndSearch(GroupsText());
}

void TDuplicatesForm::AddGroup(const TDuplicateGroup& group) {
    TGroupView view;
    for (const TDuplicateMember& member : group.Members) {
        try {
            view.Rows.push_back(FReader->Row(FOutcome.Samples[member.File], member.Relation));
        } catch (const std::exception&) {
            // left the library since the search read it (a purge in the main window)
        }
    }
    if (view.Rows.size() < 2)
        return;
    FGroups.push_back(std::move(view));
    AddGroupItem(int(FGroups.size()) - 1);
}

QString TDuplicatesForm::GroupsText() const {
    qsizetype copies = 0;
    for (const TGroupView& group : FGroups)
        copies += qsizetype(group.Rows.size()) - 1;
    const size_t samples = FOutcome.Searched;
    QString text = FGroups.empty()
                       ? QStringLiteral("No duplicates among %1 analysed samples.").arg(samples)
                       : QStringLiteral("%1 %2 of %3 analysed samples: %4 %5 could go. The marked file of "
                                        "each group is kept; click another to keep it instead.")
                             .arg(FGroups.size())
                             .arg(PluralText(qint64(FGroups.size()), QStringLiteral("group")))
                             .arg(samples)
                             .arg(copies)
                             .arg(PluralText(copies, QStringLiteral("copy"), QStringLiteral("copies")));
    if (FOutcome.Cancelled)
        text = QStringLiteral("Stopped before the end. ") + text;
    return text;
}

void TDuplicatesForm::EndSearch(const QString& status) {
    FSearching = false;
    FReader.reset();
    FOutcome = {};
    FProgress->hide();
    btnClose->setEnabled(true);
    btnClose->setText(QStringLiteral("&Close"));
    lblStatus->setText(status);
    SelectFirstGroup();
    Q_EMIT SearchEnded();
}

void TDuplicatesForm::AddGroupItem(int group) {
    // The caption stays in its column: a spanned row makes the view lay out all its
    // rows again for each group added, which at thousands of groups holds the window up.
    auto* item = new QTreeWidgetItem(FTree);
    item->setData(colName, GroupRole, group);
    FillGroupItem(item, group);
    item->setExpanded(true);
}

void TDuplicatesForm::SelectFirstGroup() {
    if (FTree->topLevelItemCount() > 0)
        FTree->setCurrentItem(FTree->topLevelItem(0)); // "Remove the Others" is ready for the first group
    UpdateButtons();
}

void TDuplicatesForm::ShowGroups() {
    FTree->clear();
    for (int group = 0; group < int(FGroups.size()); ++group)
        AddGroupItem(group);
    SelectFirstGroup();
}

QTreeWidgetItem* TDuplicatesForm::GroupItem(int group) const {
    for (int i = 0; i < FTree->topLevelItemCount(); ++i)
        if (FTree->topLevelItem(i)->data(colName, GroupRole).toInt() == group)
            return FTree->topLevelItem(i);
    return nullptr;
}

void TDuplicatesForm::FillGroupItem(QTreeWidgetItem* item, int group) {
    FFilling = true;
    const TGroupView& view = FGroups[size_t(group)];
    // The rows are refilled in place while they are as many: a keep box checked by
    // the user is refilled from its own change signal, and deleting it there would
    // leave Qt using a freed item once the signal returns.
    if (item->childCount() != int(view.Rows.size()))
        qDeleteAll(item->takeChildren());
    const QString caption =
        QStringLiteral("%1 files, keeping %2").arg(view.Rows.size()).arg(view.Rows[view.Keep].Name);
    item->setText(colName, caption);
    item->setToolTip(colName, caption);
    for (size_t i = 0; i < view.Rows.size(); ++i) {
        const TDuplicateRow& row = view.Rows[i];
        QTreeWidgetItem* child =
            int(i) < item->childCount() ? item->child(int(i)) : new QTreeWidgetItem(item);
        child->setData(colName, RowRole, int(i));
        child->setFlags(child->flags() | Qt::ItemIsUserCheckable);
        child->setCheckState(colName, i == view.Keep ? Qt::Checked : Qt::Unchecked);
        child->setText(colName, row.Name);
        child->setText(colRelation, i == view.Keep ? QStringLiteral("kept") : RelationText(row.Relation));
        child->setText(colFormat, row.Format);
        child->setText(colSize, FileSizeToText(row.Size));
        child->setText(colRate, SampleRateToText(row.SampleRate));
        child->setText(colBits, row.BitsPerSample > 0 ? QString::number(row.BitsPerSample) : QString());
        child->setText(colRating, RatingText(row.Rating));
        child->setText(colTags, row.Tags.join(QStringLiteral(", ")));
        child->setText(colGroups, row.Groups.join(QStringLiteral(", ")));
        child->setText(colFolder, row.Folder);
        child->setToolTip(colName, row.Path);
        child->setToolTip(colFolder, row.Path);
        QFont font = child->font(colName);
        font.setBold(i == view.Keep);
        child->setFont(colName, font);
    }
    FFilling = false;
}

// The keep marks work as radio buttons: checking a file keeps it, and the file
// kept cannot be unchecked without choosing another.
void TDuplicatesForm::KeepChecked(QTreeWidgetItem* item) {
    QTreeWidgetItem* groupItem = item->parent();
    if (!groupItem)
        return;
    const int group = groupItem->data(colName, GroupRole).toInt();
    const int row = item->data(colName, RowRole).toInt();
    if (item->checkState(colName) == Qt::Checked)
        FGroups[size_t(group)].Keep = size_t(row);
    FillGroupItem(groupItem, group);
}

std::vector<TDuplicateRow> TDuplicatesForm::GroupRows(int group) const {
    const TGroupView& view = FGroups.at(size_t(group));
    std::vector<TDuplicateRow> rows{view.Rows[view.Keep]};
    for (size_t i = 0; i < view.Rows.size(); ++i)
        if (i != view.Keep)
            rows.push_back(view.Rows[i]);
    return rows;
}

void TDuplicatesForm::SetKeeper(int group, SampleId sample) {
    TGroupView& view = FGroups.at(size_t(group));
    for (size_t i = 0; i < view.Rows.size(); ++i)
        if (view.Rows[i].Sample == sample)
            view.Keep = i;
    if (QTreeWidgetItem* item = GroupItem(group))
        FillGroupItem(item, group);
}

int TDuplicatesForm::CurrentGroup() const {
    QTreeWidgetItem* item = FTree->currentItem();
    if (item && item->parent())
        item = item->parent();
    return item ? item->data(colName, GroupRole).toInt() : -1;
}

void TDuplicatesForm::UpdateButtons() {
    const bool writable = !FDB.ReadOnly() && !FSearching;
    btnRemoveGroup->setEnabled(writable && CurrentGroup() >= 0);
    btnRemoveAll->setEnabled(writable && !FGroups.empty());
    if (FDB.ReadOnly())
        btnRemoveAll->setToolTip(FDB.ReadOnlyReason());
}

void TDuplicatesForm::RemoveOthersInGroup(int group) {
    if (group < 0 || group >= int(FGroups.size()))
        return;
    const std::vector<TDuplicateRow> rows = GroupRows(group);
    const int others = int(rows.size()) - 1;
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
    if (FGroups.empty())
        return;
    int others = 0;
    for (const TGroupView& view : FGroups)
        others += int(view.Rows.size()) - 1;
    if (!AskYesNoDefaultNo(
            QStringLiteral("Move %1 %2 of %3 %4 to the Trash, keeping the marked file of each "
                           "group?\n\nTheir ratings, comments, tags and groups are given to the "
                           "file kept.")
                .arg(others)
                .arg(PluralText(others, QStringLiteral("file")))
                .arg(FGroups.size())
                .arg(PluralText(qint64(FGroups.size()), QStringLiteral("group")))))
        return;
    std::vector<int> all(FGroups.size());
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = int(i);
    RemoveOthers(all);
}

void TDuplicatesForm::RemoveOthers(const std::vector<int>& groups) {
    int removed = 0;
    int stayed = 0;
    QStringList lines;
    for (const int group : groups) {
        const std::vector<TDuplicateRow> rows = GroupRows(group);
        std::vector<TGroupSample> others;
        for (size_t i = 1; i < rows.size(); ++i)
            others.push_back({rows[i].Sample, rows[i].Path});
        const TRemovalReport report = ::RemoveOthers(FDB, {rows.front().Sample, rows.front().Path}, others);
        removed += report.Removed;
        stayed += report.Stayed;
        lines += report.Lines;
        // What is still in its place stays listed; a group of one file is none.
        TGroupView& view = FGroups[size_t(group)];
        const SampleId kept = rows.front().Sample;
        std::erase_if(view.Rows, [&](const TDuplicateRow& row) {
            return row.Sample != kept && !QFileInfo::exists(row.Path);
        });
        view.Keep = size_t(std::find_if(view.Rows.begin(), view.Rows.end(),
                                        [&](const TDuplicateRow& row) { return row.Sample == kept; }) -
                           view.Rows.begin());
    }
    std::erase_if(FGroups, [](const TGroupView& view) { return view.Rows.size() < 2; });
    ShowGroups();
    if (removed > 0 && OnSamplesRemoved)
        OnSamplesRemoved();
    (removed == 0 && stayed > 0 ? ShowWarning : ShowInfo)(ReportText(removed, stayed, lines));
}
