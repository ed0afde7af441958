#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QLayout;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class TAppSettings;
class TAudioEngine;

// The user's settings: the folders to scan, the program that edits a sample
// and the audio output device. The controls work on a copy; the settings object
// is written only when the dialog closes with OK. The caller then hands the
// chosen device index to the engine.
class TOptionsForm : public QDialog {
    Q_OBJECT
public:
    enum TPage { pgGeneral, pgFolders, pgAudio };

    // dataPath is the data folder: a library path equal to it is stored as empty.
    static bool Execute(TAppSettings& settings, const TAudioEngine& audio, const QString& dataPath,
                        QWidget* parent = nullptr);
    static bool ExecuteAtFoldersTab(TAppSettings& settings, const TAudioEngine& audio,
                                    const QString& dataPath, QWidget* parent = nullptr);

    TOptionsForm(TAppSettings& settings, const TAudioEngine& audio, const QString& dataPath,
                 QWidget* parent = nullptr);
    void SelectPage(TPage page);
    // The name the device list gives the built-in silent device.
    static QString SilentDeviceName();

    QTabWidget* pgcOptions;
    QRadioButton* rbDefaultWavEditor;
    QRadioButton* rbCustomWavEditor;
    QLineEdit* edtCustomWavEditor;
    QToolButton* btnCustomWavEditor;
    QListWidget* lstScanDirectories;
    QPushButton* btnAddScanDirectory;
    QPushButton* btnEditScanDirectory;
    QPushButton* btnRemoveScanDirectory;
    QCheckBox* chkWatchScanFolders;
    QSpinBox* spnRescanMinutes;
    QCheckBox* chkDragRexAsWav;
    QComboBox* cbbAudioDevices;
    QSpinBox* edtAnalysisWorkers; // cores the background analysis may use
    QCheckBox* chkMatchLoudness;
    QDoubleSpinBox* edtTargetLufs;
    QDoubleSpinBox* edtMaxBoost;
    QCheckBox* chkOnlyTurnDown;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QPushButton* btnHelp;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* CreateGeneralPage();
    QGroupBox* CreateAnalysisGroup(QWidget* page);
    QGroupBox* CreatePreviewLevelGroup(QWidget* page);
    void LoadPreviewLevel();
    void SavePreviewLevel();
    QWidget* CreateFoldersPage();
    QLayout* CreateRescanRow(QWidget* page);
    // The selected scan directory's own rescan interval in the spin box.
    void ShowRescanMinutes();
    QWidget* CreateAudioPage();
    QLayout* CreateButtons();
    void LoadSettings();
    void LoadDevices();
    void SaveSettings();
    bool CanClose();

    void pgcOptionsChange();
    void rbWavEditorClick();
    void edtCustomWavEditorButtonClick();
    void btnAddScanDirectoryClick();
    void btnEditScanDirectoryClick();
    void btnRemoveScanDirectoryClick();
    void DialogButtonsClickOk();
    void DialogButtonsClickHelp();
    // Checks a picked folder; on success it is the text the list keeps.
    bool AcceptPickedFolder(const QString& picked, int replacing, QString& folder);

    TAppSettings& FSettings;
    const TAudioEngine& FAudio;
    QString FDataPath;
};
