#pragma once

#include "duplicates/DuplicateSearch.h"
#include "duplicates/ui/DuplicateRows.h"

#include <QDialog>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class TSamplesDatabase;

// "Find Duplicates": searches the library's analysed samples (or one folder's) on
// a worker thread while the window stays usable, lists each group's files with
// what tells them apart and marks the one to keep, which the user may change.
// "Remove the Others" moves the other files of a group (or of every group) to the
// Trash and gives their ratings, comments, tags and groups to the one kept.
class TDuplicatesForm : public QDialog {
    Q_OBJECT
public:
    // folder empty: the whole library.
    TDuplicatesForm(TSamplesDatabase& db, const QString& folder, QWidget* parent = nullptr);
    ~TDuplicatesForm() override;

    void Start();
    bool Searching() const { return FSearching; }
    int GroupCount() const { return int(FGroups.size()); }
    // The group's files, the one kept first.
    std::vector<TDuplicateRow> GroupRows(int group) const;
    void SetKeeper(int group, SampleId sample);
    // Ask first; then report what went where.
    void RemoveOthersInGroup(int group);
    void RemoveOthersInAllGroups();
    QTreeWidget* Tree() const { return FTree; }

    // Runs after samples left the library, for the main window to show it.
    std::function<void()> OnSamplesRemoved;

Q_SIGNALS:
    void SearchEnded();

protected:
    void reject() override;

private:
    struct TGroupView {
        std::vector<TDuplicateRow> Rows;
        size_t Keep = 0; // into Rows
    };

    void CreateControls();
    void ShowOutcome(TDuplicateSearchOutcome outcome);
    // Lists the next groups of the outcome for about 10 ms, then leaves the rest to the next turn.
    void ListSlice();
    // Reads the group's rows and shows it; a group left with fewer than two files is left out.
    void AddGroup(const TDuplicateGroup& group);
    // The status line of a search that ran: its groups and copies.
    QString GroupsText() const;
    void EndSearch(const QString& status);
    void AddGroupItem(int group);
    void SelectFirstGroup();
    void ShowGroups();
    QTreeWidgetItem* GroupItem(int group) const;
    void FillGroupItem(QTreeWidgetItem* item, int group);
    void KeepChecked(QTreeWidgetItem* item);
    int CurrentGroup() const;
    // Removes the others of the groups; the groups whose files all went are dropped.
    void RemoveOthers(const std::vector<int>& groups);
    void UpdateButtons();

    TSamplesDatabase& FDB;
    QString FFolder;
    std::vector<TGroupView> FGroups;
    // The outcome being listed, the next of its groups and the reader of their rows.
    TDuplicateSearchOutcome FOutcome;
    size_t FNextGroup = 0;
    std::unique_ptr<TDuplicateRowReader> FReader;
    QTimer* FListing = nullptr;
    std::shared_ptr<std::atomic<bool>> FCancel;
    bool FSearching = false;
    bool FFilling = false;
    QLabel* lblStatus = nullptr;
    QProgressBar* FProgress = nullptr;
    QTreeWidget* FTree = nullptr;
    QPushButton* btnRemoveGroup = nullptr;
    QPushButton* btnRemoveAll = nullptr;
    QPushButton* btnClose = nullptr;
};
