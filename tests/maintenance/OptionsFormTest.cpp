/*
 * Tests the options dialog TOptionsForm against an in-memory TAppSettings that the fixture fills
 * with one scan folder, a custom editor name and the silent audio device. Each test drives the
 * dialog's widgets directly. File pickers and message boxes are answered through recorders that
 * hand out prepared answers in order. The tests then check that settings change only when OK
 * accepts the dialog. One audio engine is shared by every test, and WhenShown reaches the dialog
 * when it runs modally.
 */
#include "maintenance/ui/OptionsForm.h"
#include "audio/AudioEngine.h"
#include "core/AppSettings.h"
#include "core/RegIniFile.h"
#include "maintenance/MaintenanceFixture.h"
#include "support/FileDialogRecorder.h"
#include "support/MessageBoxRecorder.h"
#include "support/Shouting.h"
#include "widgets/DialogButtons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

QStringList ListedFolders(const TOptionsForm& form) {
    QStringList folders;
    for (int row = 0; row < form.lstScanDirectories->count(); ++row)
        folders.append(form.lstScanDirectories->item(row)->text());
    return folders;
}

class OptionsFormTest : public TMaintenanceTest {
protected:
    // The editor name is stored but not switched on, so the default editor stays chosen. The saved
    // device index is -1, which the dialog shows as the silent device.
    void SetUp() override {
        TMaintenanceTest::SetUp();
        FKicks = MakeFolder(QStringLiteral("Kicks"));
        FSettings.ScanDirectories() = {FKicks};
        FSettings.SetCustomWavEditor(QStringLiteral("/usr/bin/editor"));
        FSettings.SetAudioDeviceIndex(-1);
    }
    static TAudioEngine& Audio() {
        // This function-local static creates one engine on first use and shares it with every test
        // in the run.
        static TAudioEngine audio;
        return audio;
    }

    TAppSettings FSettings;
    QString FKicks;
};

TEST_F(OptionsFormTest, ShowsTheSettingsAndTheDevicesWithTheSilentDeviceNamedFirst) {
    TOptionsForm form(FSettings, Audio(), FDir.path());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Options"));
    EXPECT_EQ(form.pgcOptions->tabText(0), QStringLiteral("General"));
    EXPECT_EQ(form.pgcOptions->tabText(1), QStringLiteral("Folders"));
    EXPECT_EQ(form.pgcOptions->tabText(2), QStringLiteral("Audio"));
    EXPECT_EQ(form.property("HelpKeyword").toString(), QStringLiteral("Options"));
    EXPECT_TRUE(form.rbDefaultWavEditor->isChecked());
    EXPECT_EQ(form.rbDefaultWavEditor->text(),
              QStringLiteral("Use the default editor based on the desktop's file associations"));
    EXPECT_FALSE(form.edtCustomWavEditor->isEnabled());
    EXPECT_EQ(form.edtCustomWavEditor->text(), QStringLiteral("/usr/bin/editor"));
    EXPECT_EQ(ListedFolders(form), QStringList{FKicks});

    // The box has one item more than the engine's devices, because the silent device comes first.
    ASSERT_EQ(form.cbbAudioDevices->count(), Audio().DeviceCount() + 1);
    EXPECT_EQ(form.cbbAudioDevices->itemText(0), TOptionsForm::SilentDeviceName());
    EXPECT_EQ(form.cbbAudioDevices->currentIndex(), 0); // -1 is the silent device
    // The editor box is enabled only while the custom editor is chosen.
    form.rbCustomWavEditor->click();
    EXPECT_TRUE(form.edtCustomWavEditor->isEnabled());
}

// The engine plays on the silent device when the saved one is gone (or none
// was ever there): the box says so rather than showing nothing.
TEST_F(OptionsFormTest, ASavedDeviceThatIsGoneShowsNoSoundAndOkStoresMinusOne) {
    // DeviceCount is one past the last device, and both it and a larger index count as gone.
    for (const int saved : {Audio().DeviceCount(), Audio().DeviceCount() + 3}) {
        FSettings.SetAudioDeviceIndex(saved);
        TOptionsForm form(FSettings, Audio(), FDir.path());
        EXPECT_EQ(form.cbbAudioDevices->currentText(), TOptionsForm::SilentDeviceName()) << saved;
        form.btnOK->click();
        EXPECT_EQ(FSettings.AudioDeviceIndex(), -1) << saved;
    }
}

// One button style in every dialog: the same captions in the same order as the
// button box the other dialogs use.
TEST_F(OptionsFormTest, ButtonsMatchEveryOtherDialogs) {
    // Shows the dialog so the buttons have real positions, then returns the captions of btnOK,
    // btnCancel and btnHelp from left to right.
    const auto row = [](QDialog& dialog) {
        dialog.show();
        QList<QPushButton*> buttons;
        for (const char* name : {"btnOK", "btnCancel", "btnHelp"})
            buttons.append(dialog.findChild<QPushButton*>(QLatin1String(name)));
        std::sort(buttons.begin(), buttons.end(), [](const QPushButton* a, const QPushButton* b) {
            return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
        });
        QStringList captions;
        for (const QPushButton* button : buttons)
            captions.append(button->text());
        return captions;
    };
    QDialog other;
    // The reference dialog is built the usual way. The lines below rely on AddDialogButtons also
    // adding a Help button, since they name it.
    QDialogButtonBox* box =
        AddDialogButtons(&other, QStringLiteral("Options"), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    box->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    box->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    box->button(QDialogButtonBox::Help)->setObjectName(QStringLiteral("btnHelp"));
    (new QVBoxLayout(&other))->addWidget(box);
    TOptionsForm form(FSettings, Audio(), FDir.path());
    EXPECT_EQ(row(form), row(other));
}

TEST_F(OptionsFormTest, NothingIsWrittenUntilOkAndCancelKeepsEverything) {
    const QString snares = MakeFolder(QStringLiteral("Snares"));
    TFileDialogRecorder picker({snares});
    TMessageBoxRecorder boxes({true});
    {
        TOptionsForm form(FSettings, Audio(), FDir.path());
        // Adds Snares from the picker, then removes Kicks, answered Yes. It leaves a blank custom
        // editor that Cancel does not check.
        form.btnAddScanDirectory->click();
        form.lstScanDirectories->setCurrentRow(0);
        form.btnRemoveScanDirectory->click();
        form.rbCustomWavEditor->click();
        form.edtCustomWavEditor->setText(QStringLiteral("   "));
        EXPECT_EQ(ListedFolders(form), QStringList{snares});
        form.btnCancel->click();
    }
    EXPECT_EQ(FSettings.ScanDirectories(), QStringList{FKicks});
    EXPECT_FALSE(FSettings.UseCustomWavEditor());
    EXPECT_EQ(FSettings.CustomWavEditor(), QStringLiteral("/usr/bin/editor"));
}

TEST_F(OptionsFormTest, OkSavesTheListInOrderTheEditorTrimmedAndClearsADatabasePathEqualToTheDataFolder) {
    const QString editor = MakeFile(QStringLiteral("bin/my editor"));
    QFile::setPermissions(editor, QFile::ReadOwner | QFile::ExeOwner);
    const QString snares = MakeFolder(QStringLiteral("Snares"));
    // A database path equal to the data folder, with its slash, is cleared on OK.
    FSettings.SetDatabasePath(FDir.path() + QLatin1Char('/'));
    // The picker answers the folder request first and the editor request second.
    TFileDialogRecorder picker({snares, editor});
    TOptionsForm form(FSettings, Audio(), FDir.path());
    form.btnAddScanDirectory->click();
    form.rbCustomWavEditor->click();
    form.btnCustomWavEditor->click();
    EXPECT_EQ(picker.Requests().last().Title, QStringLiteral("Select the editor application"));
    // Padding the picked path with spaces checks that OK trims it, while the space inside the
    // editor's name must survive.
    form.edtCustomWavEditor->setText(QStringLiteral("  ") + form.edtCustomWavEditor->text() +
                                     QStringLiteral(" "));
    form.btnOK->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(FSettings.ScanDirectories(), (QStringList{FKicks, snares}));
    EXPECT_TRUE(FSettings.UseCustomWavEditor());
    EXPECT_EQ(FSettings.CustomWavEditor(), editor);
    EXPECT_EQ(FSettings.DatabasePath(), QString());
}

// The background analysis uses one core to all of them; a setting beyond the
// machine's (a settings file from a larger one) shows and saves as all of them.
TEST_F(OptionsFormTest, TheAnalysisCoresAreKeptToTheMachinesAndSavedOnOk) {
    const int cores = std::max(1, QThread::idealThreadCount());
    // In these cases 1 stays 1, a value above the machine's cores shows and saves as the core
    // count, and 0 is raised to 1.
    for (const auto& [stored, shown] : {std::pair{1, 1}, std::pair{cores + 8, cores}, std::pair{0, 1}}) {
        FSettings.SetAnalysisWorkers(stored);
        TOptionsForm form(FSettings, Audio(), FDir.path());
        EXPECT_EQ(form.edtAnalysisWorkers->value(), shown) << stored;
        EXPECT_EQ(form.edtAnalysisWorkers->maximum(), cores);
        form.btnOK->click();
        EXPECT_EQ(FSettings.AnalysisWorkers(), shown) << stored;
    }
    FSettings.SetAnalysisWorkers(1);
    TOptionsForm form(FSettings, Audio(), FDir.path());
    form.edtAnalysisWorkers->setValue(cores);
    // Cancel leaves the stored value as it was.
    form.btnCancel->click();
    EXPECT_EQ(FSettings.AnalysisWorkers(), 1);
}

TEST_F(OptionsFormTest, TheWatchOfTheScanFoldersIsTurnedOffAndOnAgainWithOk) {
    for (const bool watch : {false, true}) {
        TOptionsForm form(FSettings, Audio(), FDir.path());
        // The box shows the current setting: checked at first, and unchecked after the first pass
        // saved false.
        EXPECT_EQ(form.chkWatchScanFolders->isChecked(), !watch);
        form.chkWatchScanFolders->setChecked(watch);
        form.btnOK->click();
        EXPECT_EQ(FSettings.WatchScanFolders(), watch);
    }
}

// Each scan folder keeps its own rescan interval: the box follows the
// selected folder, and OK stores each folder's, also after the list was edited.
TEST_F(OptionsFormTest, EachScanFolderKeepsItsOwnRescanIntervalOnOk) {
    const QString share = MakeFolder(QStringLiteral("Share"));
    // ScanDirectories returns a reference here, so the share joins the list directly.
    FSettings.ScanDirectories().append(share);
    FSettings.SetRescanMinutes(share, 30);
    TOptionsForm form(FSettings, Audio(), FDir.path());
    form.lstScanDirectories->setCurrentRow(1);
    EXPECT_EQ(form.spnRescanMinutes->value(), 30);
    form.lstScanDirectories->setCurrentRow(0);
    EXPECT_EQ(form.spnRescanMinutes->value(), TAppSettings::DefaultRescanMinutes);
    form.spnRescanMinutes->setValue(0);
    // Zero is shown as this text instead of a number.
    EXPECT_EQ(form.spnRescanMinutes->text(), QStringLiteral("only when I scan"));
    form.btnOK->click();
    EXPECT_EQ(FSettings.RescanMinutes(FKicks), 0);
    EXPECT_EQ(FSettings.RescanMinutes(share), 30);
}

TEST_F(OptionsFormTest, FolderNamesWithQuotesPercentAndNonAsciiLettersReachTheSettingsFileUnchanged) {
    // The name holds a percent sign, quotes, a semicolon, an equals sign and non-ASCII letters,
    // all of which must survive the trip through the settings file.
    const QString odd = MakeFolder(QStringLiteral("100% \"Live\" Drums; Übung = 鼓"));
    TFileDialogRecorder picker({odd});
    {
        TOptionsForm form(FSettings, Audio(), FDir.path());
        form.btnAddScanDirectory->click();
        form.btnOK->click();
    }
    // The settings are saved to a file and read back by a fresh TAppSettings over a new
    // TRegIniFile, so the check covers the file itself.
    TRegIniFile store(FilePath(QStringLiteral("Crateon.ini")));
    FSettings.SetRegIniFile(&store);
    FSettings.Save();
    TRegIniFile reread(FilePath(QStringLiteral("Crateon.ini")));
    TAppSettings loaded;
    loaded.SetRegIniFile(&reread);
    loaded.Load();
    EXPECT_EQ(loaded.ScanDirectories(), (QStringList{FKicks, odd}));
}

TEST_F(OptionsFormTest, ChoosingTheDefaultEditorKeepsTheCustomEditorsNameWithoutCheckingIt) {
    FSettings.SetUseCustomWavEditor(true);
    TOptionsForm form(FSettings, Audio(), FDir.path());
    // The custom name, a program that does not exist, is neither checked nor cleared when the
    // default editor is chosen.
    form.rbDefaultWavEditor->click();
    form.btnOK->click();
    EXPECT_FALSE(FSettings.UseCustomWavEditor());
    EXPECT_EQ(FSettings.CustomWavEditor(), QStringLiteral("/usr/bin/editor"));
}

TEST_F(OptionsFormTest, AnEditorThatCannotBeStartedKeepsTheDialogOpenWithAWarning) {
    const QString text = MakeFile(QStringLiteral("notes.txt"));
    TMessageBoxRecorder boxes;
    TOptionsForm form(FSettings, Audio(), FDir.path());
    // The Folders page is shown first so the test can see OK switch to the General page, where the
    // editor box is.
    form.SelectPage(TOptionsForm::pgFolders);
    form.rbCustomWavEditor->click();
    form.edtCustomWavEditor->setText(text);
    form.btnOK->click();
    ASSERT_EQ(boxes.Boxes().size(), 1);
    EXPECT_EQ(boxes.Boxes()[0].Kind, TMessageBoxKind::Warning);
    EXPECT_TRUE(boxes.Boxes()[0].Text.contains(QStringLiteral("is not executable")));
    EXPECT_EQ(form.pgcOptions->currentIndex(), TOptionsForm::pgGeneral);
    EXPECT_NE(form.result(), QDialog::Accepted);
    EXPECT_FALSE(FSettings.UseCustomWavEditor());
}

TEST_F(OptionsFormTest, RefusedFoldersShowTheirWarningAndLeaveTheListAsItWas) {
    const QString file = MakeFile(QStringLiteral("kick.wav"));
    const QString inside = MakeFolder(QStringLiteral("Kicks/Deep"));
    // The picks in order are a relative path, a missing folder, a file, an already listed folder,
    // one inside a listed folder, and an empty string for a cancelled picker. There is one click
    // per pick.
    const QStringList picks = {
        QStringLiteral("relative/folder"), Folder(QStringLiteral("Gone")), file, FKicks, inside, QString()};
    TFileDialogRecorder picker(picks);
    TMessageBoxRecorder boxes;
    TOptionsForm form(FSettings, Audio(), FDir.path());
    for (int i = 0; i < picks.size(); ++i)
        form.btnAddScanDirectory->click();
    EXPECT_EQ(ListedFolders(form), QStringList{FKicks});
    ASSERT_EQ(boxes.Boxes().size(), 5); // a cancelled picker says nothing
    for (const TMessageBoxRecorder::TBox& box : boxes.Boxes())
        EXPECT_EQ(box.Kind, TMessageBoxKind::Warning);
    EXPECT_EQ(boxes.Boxes()[0].Text,
              QStringLiteral("You can only add fully qualified directory names that start with /."));
}

TEST_F(OptionsFormTest, EditAndRemoveWarnFirstAndDoNothingOnNo) {
    TFileDialogRecorder picker({MakeFolder(QStringLiteral("Other"))});
    TMessageBoxRecorder boxes({false, false});
    TOptionsForm form(FSettings, Audio(), FDir.path());
    form.lstScanDirectories->setCurrentRow(0);
    form.btnEditScanDirectory->click();
    form.btnRemoveScanDirectory->click();
    // Edit asks before opening the picker, so No leaves the picker unopened.
    EXPECT_TRUE(picker.Requests().isEmpty());
    ASSERT_EQ(boxes.Boxes().size(), 2);
    EXPECT_EQ(boxes.Boxes()[0].Kind, TMessageBoxKind::YesNoDefaultNo);
    EXPECT_TRUE(boxes.Boxes()[0].Text.startsWith(QStringLiteral("Important: please read carefully.")));
    // ShoutedWords must find none in the warning.
    EXPECT_EQ(ShoutedWords(boxes.Boxes()[0].Text), QStringList());
    EXPECT_EQ(ListedFolders(form), QStringList{FKicks});
}

TEST_F(OptionsFormTest, EditReplacesTheEntryAndRemoveSelectsTheNextOne) {
    const QString snares = MakeFolder(QStringLiteral("Snares"));
    const QString hats = MakeFolder(QStringLiteral("Hats"));
    const QString pads = MakeFolder(QStringLiteral("Pads"));
    FSettings.ScanDirectories() = {FKicks, snares, hats};
    TFileDialogRecorder picker({pads});
    TMessageBoxRecorder boxes({true, true, true});
    TOptionsForm form(FSettings, Audio(), FDir.path());
    form.lstScanDirectories->setCurrentRow(1);
    form.btnEditScanDirectory->click();
    // The picker opens at the folder being edited, and the choice replaces it in place.
    EXPECT_EQ(picker.Requests().last().StartPath, snares);
    EXPECT_EQ(ListedFolders(form), (QStringList{FKicks, pads, hats}));
    form.btnRemoveScanDirectory->click();
    EXPECT_EQ(ListedFolders(form), (QStringList{FKicks, hats}));
    // Removing Pads at row 1 selects Hats, which moved up into row 1.
    EXPECT_EQ(form.lstScanDirectories->currentRow(), 1);
    form.lstScanDirectories->clear();
    form.btnRemoveScanDirectory->click(); // an empty list still warns, and Yes changes nothing
    EXPECT_EQ(boxes.Boxes().size(), 3);
}

TEST_F(OptionsFormTest, ExecuteAtFoldersTabOpensOnTheFoldersPageWithTheFirstFolderSelected) {
    int page = -1;
    int row = -1;
    // Reads the page and selection once the modal dialog is up, then cancels it, so
    // ExecuteAtFoldersTab returns false.
    WhenShown<TOptionsForm>([&](TOptionsForm& form) {
        page = form.pgcOptions->currentIndex();
        row = form.lstScanDirectories->currentRow();
        form.btnCancel->click();
    });
    EXPECT_FALSE(TOptionsForm::ExecuteAtFoldersTab(FSettings, Audio(), FDir.path()));
    EXPECT_EQ(page, TOptionsForm::pgFolders);
    EXPECT_EQ(row, 0);
}

} // namespace

// The preview level's settings show, follow the matching switch and are kept on OK only.
TEST_F(OptionsFormTest, ThePreviewLevelIsShownAndSavedOnOk) {
    TPreviewSettings preview;
    preview.MatchLoudness = false;
    preview.TargetLufs = -23;
    preview.SongTempo = 91; // not the dialog's: left as it is
    FSettings.SetPreview(preview);
    TOptionsForm form(FSettings, Audio(), FDir.path());
    EXPECT_FALSE(form.chkMatchLoudness->isChecked());
    EXPECT_EQ(form.edtTargetLufs->value(), -23);
    // No boost is set above, so the 12 comes from a default.
    EXPECT_EQ(form.edtMaxBoost->value(), 12);
    // The target box follows the MatchLoudness switch.
    EXPECT_FALSE(form.edtTargetLufs->isEnabled());
    form.chkMatchLoudness->click();
    EXPECT_TRUE(form.edtTargetLufs->isEnabled());
    form.edtTargetLufs->setValue(-16);
    form.edtMaxBoost->setValue(6);
    form.chkOnlyTurnDown->click();
    form.btnOK->click();
    EXPECT_TRUE(FSettings.Preview().MatchLoudness);
    EXPECT_EQ(FSettings.Preview().TargetLufs, -16);
    EXPECT_EQ(FSettings.Preview().MaxBoostDb, 6);
    EXPECT_TRUE(FSettings.Preview().OnlyTurnDown);
    // SongTempo is not on the dialog, so OK must carry it through unchanged.
    EXPECT_EQ(FSettings.Preview().SongTempo, 91);
}
