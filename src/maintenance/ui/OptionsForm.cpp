/*
 * Runs the options dialog, with General, Folders and Audio tabs over the application settings. The
 * constructor builds each page, then LoadSettings copies the settings into the controls. Nothing
 * is written back before OK, when CanClose checks a custom editor and SaveSettings copies every
 * control back. Each scan folder's rescan interval is stored on its list item under Qt::UserRole,
 * and one spin box that follows the current row shows and edits it. Adding or editing a folder
 * goes through CheckScanFolder, and editing or removing one first asks a warning question.
 */
#include "maintenance/ui/OptionsForm.h"

#include "audio/AudioEngine.h"
#include "core/AppSettings.h"
#include "core/FileDialogs.h"
#include "core/MessageBoxes.h"
#include "maintenance/EditorProgram.h"
#include "maintenance/ScanFolderChecks.h"
#include "widgets/DialogButtons.h"
#include "widgets/HelpFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Asked as a yes/no question before a scan folder is edited or removed; answering No leaves the
// list unchanged.
const QString FolderChangeWarning =
    QStringLiteral("Important: please read carefully.\r\n\r\nYou are about to edit or remove a "
                   "directory from the list of "
                   "directories to scan for samples. If you have previously imported samples from this "
                   "directory, and you wish "
                   "to remove them from your library, you will need to use the \"Purge obsolete samples\" "
                   "option on the \"File\" "
                   "menu. Please refer to the help file for more details.\r\n\r\nIf you have added ratings "
                   "or comments to these "
                   "samples, you will lose that information when the samples are purged from the "
                   "library.\r\n\r\nAre you sure you "
                   "want to continue?");

// Engine device index of the built-in silent device: the engine's devices
// start at 0 with the first real output device.
constexpr int SilentDeviceIndex = -1;

// Builds the form, turns to the requested tab before the dialog is shown, and reports whether it
// was accepted. The two Execute entry points differ only in that tab.
bool RunForm(TOptionsForm::TPage page, TAppSettings& settings, const TAudioEngine& audio,
             const QString& dataPath, QWidget* parent) {
    TOptionsForm form(settings, audio, dataPath, parent);
    form.SelectPage(page);
    return form.exec() == QDialog::Accepted;
}

} // namespace

bool TOptionsForm::Execute(TAppSettings& settings, const TAudioEngine& audio, const QString& dataPath,
                           QWidget* parent) {
    return RunForm(pgGeneral, settings, audio, dataPath, parent);
}

bool TOptionsForm::ExecuteAtFoldersTab(TAppSettings& settings, const TAudioEngine& audio,
                                       const QString& dataPath, QWidget* parent) {
    return RunForm(pgFolders, settings, audio, dataPath, parent);
}

QString TOptionsForm::SilentDeviceName() {
    return QStringLiteral("No sound (silent: previews play without being heard)");
}

TOptionsForm::TOptionsForm(TAppSettings& settings, const TAudioEngine& audio, const QString& dataPath,
                           QWidget* parent)
    : QDialog(parent), FSettings(settings), FAudio(audio), FDataPath(dataPath) {
    setObjectName(QStringLiteral("OptionsForm"));
    setWindowTitle(QStringLiteral("Options"));
    THelpFile::SetHelpKeyword(this, QStringLiteral("Options"));

    pgcOptions = new QTabWidget(this);
    pgcOptions->setObjectName(QStringLiteral("pgcOptions"));
    pgcOptions->setAccessibleName(QStringLiteral("Option pages"));
    pgcOptions->addTab(CreateGeneralPage(), QStringLiteral("General"));
    pgcOptions->addTab(CreateFoldersPage(), QStringLiteral("Folders"));
    pgcOptions->addTab(CreateAudioPage(), QStringLiteral("Audio"));
    // Connected after the tabs are added, so adding them does not run pgcOptionsChange. showEvent
    // runs it once the dialog appears.
    connect(pgcOptions, &QTabWidget::currentChanged, this, &TOptionsForm::pgcOptionsChange);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pgcOptions);
    layout->addLayout(CreateButtons());
    // LoadSettings runs only after every page exists, because it fills controls on all three tabs.
    LoadSettings();
    setFixedSize(560, 400);
}

QWidget* TOptionsForm::CreateGeneralPage() {
    auto* page = new QWidget(this);
    auto* group = new QGroupBox(QStringLiteral("Sample Editor"), page);
    rbDefaultWavEditor = new QRadioButton(
        QStringLiteral("Use the default editor based on the desktop's file associations"), group);
    rbDefaultWavEditor->setObjectName(QStringLiteral("rbDefaultWavEditor"));
    rbCustomWavEditor =
        new QRadioButton(QStringLiteral("Use the following application to edit samples:"), group);
    rbCustomWavEditor->setObjectName(QStringLiteral("rbCustomWavEditor"));
    edtCustomWavEditor = new QLineEdit(group);
    edtCustomWavEditor->setObjectName(QStringLiteral("edtCustomWavEditor"));
    btnCustomWavEditor = new QToolButton(group);
    btnCustomWavEditor->setObjectName(QStringLiteral("btnCustomWavEditor"));
    btnCustomWavEditor->setText(QStringLiteral("..."));
    btnCustomWavEditor->setToolTip(QStringLiteral("Select the editor application"));
    // Both radio buttons report their toggles, so one click fires the slot twice, once for the
    // button turning off and once for the one turning on. rbWavEditorClick reads the current state
    // each time, so both calls end the same way.
    connect(rbDefaultWavEditor, &QRadioButton::toggled, this, &TOptionsForm::rbWavEditorClick);
    connect(rbCustomWavEditor, &QRadioButton::toggled, this, &TOptionsForm::rbWavEditorClick);
    connect(btnCustomWavEditor, &QToolButton::clicked, this, &TOptionsForm::edtCustomWavEditorButtonClick);

    auto* editorRow = new QHBoxLayout;
    // Indents the editor path row by 20 pixels under the radio buttons.
    editorRow->setContentsMargins(20, 0, 0, 0);
    editorRow->addWidget(edtCustomWavEditor);
    editorRow->addWidget(btnCustomWavEditor);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(rbDefaultWavEditor);
    groupLayout->addWidget(rbCustomWavEditor);
    groupLayout->addLayout(editorRow);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(group);
    layout->addWidget(CreateAnalysisGroup(page));
    layout->addStretch();
    return page;
}

// The workers run at the lowest priority, so more cores cost the desktop little;
// one leaves the others to whatever else the machine does.
QGroupBox* TOptionsForm::CreateAnalysisGroup(QWidget* page) {
    auto* group = new QGroupBox(QStringLiteral("Background Analysis"), page);
    auto* label = new QLabel(
        QStringLiteral("&Cores the analysis of tempo, key, loudness and category may use:"), group);
    edtAnalysisWorkers = new QSpinBox(group);
    edtAnalysisWorkers->setObjectName(QStringLiteral("edtAnalysisWorkers"));
    // The upper limit is the number of cores Qt reports, and never less than 1, so the range is
    // always valid.
    edtAnalysisWorkers->setRange(1, std::max(1, QThread::idealThreadCount()));
    label->setBuddy(edtAnalysisWorkers);
    auto* row = new QHBoxLayout(group);
    row->addWidget(label);
    row->addWidget(edtAnalysisWorkers);
    row->addStretch();
    return group;
}

QWidget* TOptionsForm::CreateFoldersPage() {
    auto* page = new QWidget(this);
    auto* label = new QLabel(QStringLiteral("Directories to scan:"), page);
    lstScanDirectories = new QListWidget(page);
    lstScanDirectories->setObjectName(QStringLiteral("lstScanDirectories"));
    lstScanDirectories->setAccessibleName(QStringLiteral("Scan folders"));
    label->setBuddy(lstScanDirectories);
    btnAddScanDirectory = new QPushButton(QStringLiteral("&Add..."), page);
    btnAddScanDirectory->setObjectName(QStringLiteral("btnAddScanDirectory"));
    btnEditScanDirectory = new QPushButton(QStringLiteral("&Edit..."), page);
    btnEditScanDirectory->setObjectName(QStringLiteral("btnEditScanDirectory"));
    btnRemoveScanDirectory = new QPushButton(QStringLiteral("&Remove"), page);
    btnRemoveScanDirectory->setObjectName(QStringLiteral("btnRemoveScanDirectory"));
    connect(btnAddScanDirectory, &QPushButton::clicked, this, &TOptionsForm::btnAddScanDirectoryClick);
    connect(btnEditScanDirectory, &QPushButton::clicked, this, &TOptionsForm::btnEditScanDirectoryClick);
    connect(btnRemoveScanDirectory, &QPushButton::clicked, this, &TOptionsForm::btnRemoveScanDirectoryClick);
    connect(lstScanDirectories, &QListWidget::itemDoubleClicked, this,
            &TOptionsForm::btnEditScanDirectoryClick);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(btnAddScanDirectory);
    buttons->addWidget(btnEditScanDirectory);
    buttons->addWidget(btnRemoveScanDirectory);
    buttons->addStretch();
    auto* row = new QHBoxLayout;
    row->addWidget(lstScanDirectories, 1);
    row->addLayout(buttons);
    chkWatchScanFolders =
        new QCheckBox(QStringLiteral("&Watch these directories and keep the library up to date"), page);
    chkWatchScanFolders->setObjectName(QStringLiteral("chkWatchScanFolders"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(label);
    layout->addLayout(row);
    layout->addWidget(chkWatchScanFolders);
    layout->addLayout(CreateRescanRow(page));
    chkDragRexAsWav = new QCheckBox(QStringLiteral("Drag REX loops to other programs as WA&V files"), page);
    chkDragRexAsWav->setObjectName(QStringLiteral("chkDragRexAsWav"));
    layout->addWidget(chkDragRexAsWav);
    return page;
}

// The kernel does not report what other machines write to a network share, so
// such a folder is scanned again at an interval; each folder has its own.
QLayout* TOptionsForm::CreateRescanRow(QWidget* page) {
    auto* label =
        new QLabel(QStringLiteral("On a network share, scan the selected directory again ever&y:"), page);
    spnRescanMinutes = new QSpinBox(page);
    spnRescanMinutes->setObjectName(QStringLiteral("spnRescanMinutes"));
    spnRescanMinutes->setRange(0, 24 * 60);
    spnRescanMinutes->setSuffix(QStringLiteral(" min"));
    spnRescanMinutes->setSpecialValueText(QStringLiteral("only when I scan"));
    label->setBuddy(spnRescanMinutes);
    // Changing the current row loads that folder's stored interval into the spin box. The lambda
    // below writes spin box changes back to the current item, so each folder keeps its own value.
    connect(lstScanDirectories, &QListWidget::currentRowChanged, this, &TOptionsForm::ShowRescanMinutes);
    // When ShowRescanMinutes changes the box's value, this also fires and stores that value on the
    // newly current item. With no current item nothing is written.
    connect(spnRescanMinutes, &QSpinBox::valueChanged, this, [this](int minutes) {
        if (QListWidgetItem* item = lstScanDirectories->currentItem())
            item->setData(Qt::UserRole, minutes);
    });
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(spnRescanMinutes);
    row->addStretch();
    // Runs once while the list is still empty, so the box starts disabled with the default value.
    ShowRescanMinutes();
    return row;
}

void TOptionsForm::ShowRescanMinutes() {
    const QListWidgetItem* item = lstScanDirectories->currentItem();
    spnRescanMinutes->setEnabled(item != nullptr);
    const QVariant minutes = item ? item->data(Qt::UserRole) : QVariant();
    // An item without a stored interval, such as a newly added folder, shows
    // TAppSettings::DefaultRescanMinutes.
    spnRescanMinutes->setValue(minutes.isValid() ? minutes.toInt() : TAppSettings::DefaultRescanMinutes);
}

QWidget* TOptionsForm::CreateAudioPage() {
    auto* page = new QWidget(this);
    auto* label = new QLabel(QStringLiteral("Audio device:"), page);
    cbbAudioDevices = new QComboBox(page);
    cbbAudioDevices->setObjectName(QStringLiteral("cbbAudioDevices"));
    label->setBuddy(cbbAudioDevices);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(label);
    layout->addWidget(cbbAudioDevices);
    layout->addWidget(CreatePreviewLevelGroup(page));
    layout->addStretch();
    return page;
}

// Samples differ by 30 dB and more; an even level spares the listener's ears.
QGroupBox* TOptionsForm::CreatePreviewLevelGroup(QWidget* page) {
    auto* group = new QGroupBox(QStringLiteral("Preview Level"), page);
    chkMatchLoudness = new QCheckBox(QStringLiteral("&Match the loudness of samples"), group);
    chkMatchLoudness->setObjectName(QStringLiteral("chkMatchLoudness"));
    edtTargetLufs = new QDoubleSpinBox(group);
    edtTargetLufs->setObjectName(QStringLiteral("edtTargetLufs"));
    edtTargetLufs->setRange(-40, -6);
    edtTargetLufs->setSingleStep(0.5);
    edtTargetLufs->setDecimals(1);
    edtTargetLufs->setSuffix(QStringLiteral(" LUFS"));
    edtMaxBoost = new QDoubleSpinBox(group);
    edtMaxBoost->setObjectName(QStringLiteral("edtMaxBoost"));
    edtMaxBoost->setRange(0, 24);
    edtMaxBoost->setDecimals(1);
    edtMaxBoost->setSuffix(QStringLiteral(" dB"));
    chkOnlyTurnDown = new QCheckBox(QStringLiteral("&Only turn loud samples down"), group);
    chkOnlyTurnDown->setObjectName(QStringLiteral("chkOnlyTurnDown"));
    auto* target = new QLabel(QStringLiteral("&Target level:"), group);
    target->setBuddy(edtTargetLufs);
    auto* boost = new QLabel(QStringLiteral("&Raise by at most:"), group);
    boost->setBuddy(edtMaxBoost);
    auto* grid = new QGridLayout(group);
    grid->addWidget(chkMatchLoudness, 0, 0, 1, 3);
    grid->addWidget(target, 1, 0);
    grid->addWidget(edtTargetLufs, 1, 1);
    grid->addWidget(boost, 2, 0);
    grid->addWidget(edtMaxBoost, 2, 1);
    grid->addWidget(chkOnlyTurnDown, 3, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    // Enables the target, boost and turn-down controls only while loudness matching is on. It runs
    // only on toggled, so it takes effect only when the check box actually changes state.
    const auto enable = [this] {
        for (QWidget* control : std::initializer_list<QWidget*>{edtTargetLufs, edtMaxBoost, chkOnlyTurnDown})
            control->setEnabled(chkMatchLoudness->isChecked());
    };
    connect(chkMatchLoudness, &QCheckBox::toggled, this, enable);
    return group;
}

// Setting the opposite state first makes the second call always change the state and fire toggled.
// This happens even when the box already held the saved value, so the dependent controls end up
// enabled or disabled to match.
void TOptionsForm::LoadPreviewLevel() {
    const TPreviewSettings& preview = FSettings.Preview();
    chkMatchLoudness->setChecked(!preview.MatchLoudness); // toggled below: the controls follow
    chkMatchLoudness->setChecked(preview.MatchLoudness);
    edtTargetLufs->setValue(preview.TargetLufs);
    edtMaxBoost->setValue(preview.MaxBoostDb);
    chkOnlyTurnDown->setChecked(preview.OnlyTurnDown);
}

void TOptionsForm::SavePreviewLevel() {
    // Starts from the stored settings and overwrites the four fields the form edits, so anything
    // else they hold is written back unchanged.
    TPreviewSettings preview = FSettings.Preview();
    preview.MatchLoudness = chkMatchLoudness->isChecked();
    preview.TargetLufs = edtTargetLufs->value();
    preview.MaxBoostDb = edtMaxBoost->value();
    preview.OnlyTurnDown = chkOnlyTurnDown->isChecked();
    FSettings.SetPreview(preview);
}

QLayout* TOptionsForm::CreateButtons() {
    const TOkCancelHelpButtons buttons = CreateOkCancelHelpButtons(this);
    btnOK = buttons.Ok;
    btnCancel = buttons.Cancel;
    btnHelp = buttons.Help;
    connect(btnOK, &QPushButton::clicked, this, &TOptionsForm::DialogButtonsClickOk);
    connect(btnHelp, &QPushButton::clicked, this, &TOptionsForm::DialogButtonsClickHelp);
    return buttons.Row;
}

// Checking one radio button unchecks the other. The rbWavEditorClick call at the end brings the
// editor path controls in line with whichever button is checked.
void TOptionsForm::LoadSettings() {
    (FSettings.UseCustomWavEditor() ? rbCustomWavEditor : rbDefaultWavEditor)->setChecked(true);
    edtCustomWavEditor->setText(FSettings.CustomWavEditor());
    edtAnalysisWorkers->setValue(FSettings.AnalysisWorkers()); // the spin box keeps it to the cores there are
    for (const QString& directory : FSettings.ScanDirectories()) {
        auto* item = new QListWidgetItem(directory, lstScanDirectories);
        // Each folder's interval travels on its item under Qt::UserRole, where ShowRescanMinutes,
        // the spin box handler and SaveSettings read and write it.
        item->setData(Qt::UserRole, FSettings.RescanMinutes(directory));
    }
    chkWatchScanFolders->setChecked(FSettings.WatchScanFolders());
    chkDragRexAsWav->setChecked(FSettings.DragRexAsWav());
    LoadDevices();
    LoadPreviewLevel();
    rbWavEditorClick();
}

void TOptionsForm::LoadDevices() {
    // The silent device is always the first entry, at combo index 0, with SilentDeviceIndex as its
    // data. Real devices follow with their engine index as data, so engine device 2 sits at combo
    // index 3.
    cbbAudioDevices->addItem(SilentDeviceName(), SilentDeviceIndex);
    // One info record is reused for every device, and only its Name is read after each
    // GetDeviceInfo.
    TAudioDeviceInfo info;
    for (int index = 0; index < FAudio.DeviceCount(); ++index) {
        FAudio.GetDeviceInfo(index, info);
        cbbAudioDevices->addItem(info.Name, index);
    }
    // A saved device that is not there now leaves the engine on the silent
    // device, so that is what the box shows (never a blank box).
    const int saved = cbbAudioDevices->findData(FSettings.AudioDeviceIndex());
    cbbAudioDevices->setCurrentIndex(saved < 0 ? 0 : saved);
}

void TOptionsForm::SaveSettings() {
    FSettings.SetUseCustomWavEditor(rbCustomWavEditor->isChecked());
    FSettings.SetCustomWavEditor(edtCustomWavEditor->text().trimmed());
    // A database path that names the data path after cleaning, for example "/data/" against
    // "/data", is stored as empty.
    if (QDir::cleanPath(FSettings.DatabasePath()) == QDir::cleanPath(FDataPath))
        FSettings.SetDatabasePath(QString());
    QStringList directories;
    for (int row = 0; row < lstScanDirectories->count(); ++row) {
        const QListWidgetItem* item = lstScanDirectories->item(row);
        directories.append(item->text());
        const QVariant minutes = item->data(Qt::UserRole);
        // Intervals are stored by folder text. A folder without a stored value is saved with the
        // default, the same value ShowRescanMinutes displayed for it.
        FSettings.SetRescanMinutes(item->text(),
                                   minutes.isValid() ? minutes.toInt() : TAppSettings::DefaultRescanMinutes);
    }
    // The list replaces the stored folders through the reference that ScanDirectories returns, in
    // the list's order.
    FSettings.ScanDirectories() = directories;
    FSettings.SetWatchScanFolders(chkWatchScanFolders->isChecked());
    FSettings.SetDragRexAsWav(chkDragRexAsWav->isChecked());
    const int selected = cbbAudioDevices->currentIndex();
    // Stores the item's data, not its combo position: the engine index, or -1 for the silent
    // entry. With no selection it also stores -1.
    FSettings.SetAudioDeviceIndex(selected < 0 ? -1 : cbbAudioDevices->itemData(selected).toInt());
    FSettings.SetAnalysisWorkers(edtAnalysisWorkers->value());
    SavePreviewLevel();
}

void TOptionsForm::SelectPage(TPage page) {
    pgcOptions->setCurrentIndex(page);
}

// Applies the current page's selection and focus once the dialog is visible. This also covers a
// starting page that was already current and so emitted no currentChanged.
void TOptionsForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    pgcOptionsChange();
}

// The Audio tab focuses the device box. The Folders tab selects the first folder when there is
// one, which shows its interval through currentRowChanged, and then focuses the list. The General
// tab leaves focus alone.
void TOptionsForm::pgcOptionsChange() {
    if (pgcOptions->currentIndex() == pgAudio) {
        cbbAudioDevices->setFocus();
    } else if (pgcOptions->currentIndex() == pgFolders) {
        if (lstScanDirectories->count() > 0)
            lstScanDirectories->setCurrentRow(0);
        lstScanDirectories->setFocus();
    }
}

void TOptionsForm::rbWavEditorClick() {
    const bool custom = rbCustomWavEditor->isChecked();
    edtCustomWavEditor->setEnabled(custom);
    btnCustomWavEditor->setEnabled(custom);
}

void TOptionsForm::edtCustomWavEditorButtonClick() {
    const QString chosen =
        SelectOpenFile(QStringLiteral("Select the editor application"), edtCustomWavEditor->text().trimmed(),
                       QStringLiteral("Applications and programs (*);;Application entries (*.desktop)"));
    if (!chosen.isEmpty())
        edtCustomWavEditor->setText(chosen);
}

// A blank pick is ignored without a message. Otherwise the current list texts go to
// CheckScanFolder, and any problem is shown as a warning. On success, folder holds the normalized
// path, for example "/s/Kicks" becomes "/s/Kicks/".
bool TOptionsForm::AcceptPickedFolder(const QString& picked, int replacing, QString& folder) {
    if (picked.trimmed().isEmpty())
        return false;
    QStringList listed;
    for (int row = 0; row < lstScanDirectories->count(); ++row)
        listed.append(lstScanDirectories->item(row)->text());
    const TScanFolderCheck check = CheckScanFolder(picked, listed, replacing);
    if (!check.Problem.isEmpty()) {
        ShowWarning(check.Problem);
        return false;
    }
    folder = check.Folder;
    return true;
}

void TOptionsForm::btnAddScanDirectoryClick() {
    QString folder;
    // A replacing position of -1 means nothing is replaced, so the new folder is compared with
    // every listed one. The picker starts in the home folder.
    if (AcceptPickedFolder(SelectDirectory(QStringLiteral("Add a folder to scan"), QDir::homePath()), -1,
                           folder)) {
        lstScanDirectories->addItem(folder);
        // Selecting the new row shows its interval, which is the default because none is stored
        // yet.
        lstScanDirectories->setCurrentRow(lstScanDirectories->count() - 1);
    }
    lstScanDirectories->setFocus();
}

void TOptionsForm::btnEditScanDirectoryClick() {
    const int row = lstScanDirectories->currentRow();
    // The warning comes before the picker, and answering No leaves the folder as it is.
    if (row < 0 || !AskYesNoDefaultNo(FolderChangeWarning))
        return;
    QString folder;
    const QString current = lstScanDirectories->item(row)->text();
    // Passing row leaves the entry being edited out of the comparison, so picking the same folder
    // again is accepted. Only the text changes, so the item keeps its stored interval under the
    // new path.
    if (AcceptPickedFolder(SelectDirectory(QStringLiteral("Change the folder to scan"), current), row,
                           folder))
        lstScanDirectories->item(row)->setText(folder);
    lstScanDirectories->setFocus();
}

void TOptionsForm::btnRemoveScanDirectoryClick() {
    if (!AskYesNoDefaultNo(FolderChangeWarning))
        return;
    const int row = lstScanDirectories->currentRow();
    if (row >= 0) {
        delete lstScanDirectories->takeItem(row);
        // Selects the row that moved into the removed one's place, or else the new last row.
        // Removing row 2 of 3 selects row 1. Removing the only row gives -1, which clears the
        // selection and disables the interval box.
        lstScanDirectories->setCurrentRow(std::min(row, lstScanDirectories->count() - 1));
    }
    lstScanDirectories->setFocus();
}

// The chosen editor must be startable; the default editor needs no check.
bool TOptionsForm::CanClose() {
    if (!rbCustomWavEditor->isChecked())
        return true;
    const QString problem = EditorProgramProblem(edtCustomWavEditor->text().trimmed());
    if (problem.isEmpty())
        return true;
    // Turns to the General tab and focuses the path box before the warning, so the user lands on
    // the field to correct.
    SelectPage(pgGeneral);
    edtCustomWavEditor->setFocus();
    ShowWarning(problem);
    return false;
}

void TOptionsForm::DialogButtonsClickOk() {
    if (!CanClose())
        return;
    // Settings are written only after CanClose passes, and before accept closes the dialog.
    SaveSettings();
    accept();
}

void TOptionsForm::DialogButtonsClickHelp() {
    THelpFile::ShowHelpOf(this);
}
