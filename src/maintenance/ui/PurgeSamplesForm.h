#pragma once

#include "maintenance/ObsoleteSampleSearch.h"
#include <QDialog>

#include <QStringList>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTimer;
class QTableView;
class TObsoleteSampleModel;
class TSamplesDatabase;

// The wizard that finds the samples whose files are gone or lie outside the
// scan directories, lists them and, once confirmed, removes them from the library.
class TPurgeSamplesForm : public QDialog {
    Q_OBJECT
public:
    // True when the wizard was closed with Finish.
    static bool Execute(TSamplesDatabase& db, const QStringList& scanDirectories, QWidget* parent = nullptr);

    TPurgeSamplesForm(TSamplesDatabase& db, QStringList scanDirectories, QWidget* parent = nullptr);
    ~TPurgeSamplesForm() override;

    // True while the search runs (between slices, the window serves its events).
    bool Searching() const;

    QStackedWidget* pgcWizard;
    QWidget* tsWelcome;
    QWidget* tsResults;
    QWidget* tsComplete;
    QWidget* tsNothingToDo;
    QLabel* lblWelcomeHeading;
    QLabel* lblWelcomeDescription;
    QLabel* lblScanning;
    QProgressBar* pbProgress;
    QLabel* lblMissingSamples;
    QLabel* lblDeleteWarning;
    QLabel* lblPurgeSummary;
    QTableView* lvMissingSamples;
    QPushButton* btnHelp;
    QPushButton* btnNext;
    QPushButton* btnCancel;
    QPushButton* btnFinish;

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void CreateWelcomePage();
    void CreateResultsPage();
    QWidget* CreateEndPage(const QString& heading, const QString& text);
    QLayout* CreateButtons();
    void FormShow();
    void ShowPage(QWidget* page);
    void btnNextClick();
    void btnHelpClick();
    // False, after one error box per missing directory, when any is missing.
    bool ScanDirectoriesAvailable();
    void StartSearch();
    void SearchSlice();
    void EndSearch();
    // Leaves out the samples the user does not confirm as obsolete.
    QList<TObsoleteSample> ConfirmedObsolete() const;
    static QString OfflineNote(int offline);
    void Purge();
    void FinishNextClick();

    TSamplesDatabase& FDB;
    QStringList FScanDirectories;
    std::unique_ptr<TObsoleteSampleSearch> FSearch;
    QList<TObsoleteSample> FObsolete;
    TObsoleteSampleModel* FModel;
    QTimer* FSearchTimer;
};
