#pragma once

#include "duplicates/DuplicateSearch.h"
#include "duplicates/ui/DuplicateGroupsModel.h"

#include <QDialog>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QTreeView;
class TSamplesDatabase;

// "Find Duplicates": searches the library's samples (or one folder's) on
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
    int GroupCount() const { return int(FModel->Groups().size()); }
    // The group's files, the one kept first.
    std::vector<TDuplicateRow> GroupRows(int group) const;
    void SetKeeper(int group, SampleId sample);
    // Ask first; then report what went where.
    void RemoveOthersInGroup(int group);
    void RemoveOthersInAllGroups();
    QTreeView* Tree() const { return FTree; }

    // Runs after samples left the library, for the main window to show it.
    std::function<void()> OnSamplesRemoved;

Q_SIGNALS:
    void SearchEnded();

protected:
    void reject() override;

private:
    void CreateControls();
    // Shows the groups found, all at once: the model makes their texts only as
    // they are painted.
    void ShowOutcome(TDuplicateSearchOutcome outcome);
    // The status line of a search that ran: its groups and copies.
    QString GroupsText(const TDuplicateSearchOutcome& outcome) const;
    void EndSearch(const QString& status);
    void ShowGroups(std::vector<TDuplicateGroupsModel::TListedGroup> groups);
    int CurrentGroup() const;
    // Removes the others of the groups; the groups whose files all went are dropped.
    void RemoveOthers(const std::vector<int>& groups);
    void UpdateButtons();

    TSamplesDatabase& FDB;
    QString FFolder;
    TDuplicateGroupsModel* FModel = nullptr;
    std::shared_ptr<std::atomic<bool>> FCancel;
    bool FSearching = false;
    QLabel* lblStatus = nullptr;
    QProgressBar* FProgress = nullptr;
    QTreeView* FTree = nullptr;
    QPushButton* btnRemoveGroup = nullptr;
    QPushButton* btnRemoveAll = nullptr;
    QPushButton* btnClose = nullptr;
};
