/*
 * Checks that every control the keyboard can reach, in the main window and in every dialog, gives
 * a screen reader a non-empty name, and that the painted widgets report a role and a spoken value.
 * UnnamedVisibleControls scans one state of a window. UnnamedFocusableControls repeats that scan
 * with each tab page brought forward, because controls on hidden pages are otherwise skipped. The
 * dialog test joins the browser's dialog makers with those from OtherDialogs into one map keyed by
 * name. It builds, shows and checks each dialog in turn against a library holding one sample.
 */
#include "BrowseFixture.h"
#include "db/LibraryFixture.h"

#include "app/DataModule.h"
#include "audio/AudioDecoders.h"
#include "browser/ui/MainForm.h"
#include "core/AppSettings.h"
#include "db/SampleDB.h"
#include "duplicates/ui/DuplicatesForm.h"
#include "maintenance/ui/AddFileTypeForm.h"
#include "maintenance/ui/FileTypesForm.h"
#include "maintenance/ui/OptionsForm.h"
#include "maintenance/ui/PurgeSamplesForm.h"
#include "periphery/ui/AboutForm.h"
#include "periphery/ui/BetaReleaseForm.h"
#include "periphery/ui/LicenceForm.h"
#include "preview/ui/AccessiblePreview.h"
#include "preview/ui/LevelBar.h"
#include "preview/ui/WaveformFrame.h"
#include "scan/ui/ScanSummaryForm.h"
#include "support/BrowserDialogs.h"
#include "widgets/AccessibleWidgets.h"
#include "widgets/CapacityBar.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QTabWidget>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A widget counts as unnamed both when Qt gives it no accessible interface and when its name is
// empty or only whitespace.
bool Unnamed(QWidget* widget) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return !accessible || accessible->text(QAccessible::Name).trimmed().isEmpty();
}

// A spin box's line edit is announced as the spin box.
bool SpokenForByItsParent(const QWidget* widget) {
    // A widget with no parent gives a null cast here, so it is not excused.
    return qobject_cast<const QAbstractSpinBox*>(widget->parentWidget()) != nullptr;
}

// findChildren searches recursively, so nested controls are included. Only focusable widgets that
// would show with the window count. Each entry reads as class name then quoted object name, so a
// failure points straight at the widget.
QStringList UnnamedVisibleControls(QWidget& window) {
    QStringList unnamed;
    for (QWidget* widget : window.findChildren<QWidget*>())
        if (widget->focusPolicy() != Qt::NoFocus && widget->isVisibleTo(&window) &&
            !SpokenForByItsParent(widget) && Unnamed(widget))
            unnamed << QStringLiteral("%1 \"%2\"")
                           .arg(QLatin1String(widget->metaObject()->className()), widget->objectName());
    return unnamed;
}

// Every control the keyboard can reach, on every page of every tab, as a screen
// reader would announce it: those that say nothing are listed by class and name.
QStringList UnnamedFocusableControls(QWidget& window) {
    QStringList unnamed = UnnamedVisibleControls(window);
    // Tab widgets inside other tabs are found too, because findChildren searches the whole window.
    for (QTabWidget* tabs : window.findChildren<QTabWidget*>())
        for (int page = 0; page < tabs->count(); ++page) {
            // Without switching, the controls on pages other than the current one fail isVisibleTo
            // and would never be checked. Each tab widget is left on its last page.
            tabs->setCurrentIndex(page);
            unnamed += UnnamedVisibleControls(window);
        }
    // Controls outside the tab widgets are listed again on every pass. For example, one tab widget
    // of three pages gives four scans, so they appear up to four times before this.
    unnamed.removeDuplicates();
    return unnamed;
}

class AccessibilityTest : public TBrowseTest {};

TEST_F(AccessibilityTest, EveryControlOfTheMainWindowHasAName) {
    // Marks the first scan as done before the form is built, so the window is checked in its
    // after-scan state.
    DM->AppSettings->SetFirstScanCompleted(true);
    TMainForm form(DM->BrowserContext());
    form.show();
    // Comparing the joined list with an empty string puts every unnamed control, one per line,
    // into the failure message.
    EXPECT_EQ(UnnamedFocusableControls(form).join(QLatin1Char('\n')), QString());
}

// The other windows a user meets, beside the browser's dialogs.
std::map<QString, TDialogMaker> OtherDialogs(TDM& dm) {
    return {
        {QStringLiteral("about"), [](TSamplesDatabase&) { return std::make_unique<TAboutForm>(); }},
        {QStringLiteral("beta"), [](TSamplesDatabase&) { return std::make_unique<TBetaReleaseForm>(); }},
        {QStringLiteral("licence"), [](TSamplesDatabase&) { return std::make_unique<TLicenceForm>(); }},
        {QStringLiteral("options"),
         [&dm](TSamplesDatabase&) {
             return std::make_unique<TOptionsForm>(*dm.AppSettings, *dm.Audio, dm.DataPath);
         }},
        {QStringLiteral("filetypes"),
         [](TSamplesDatabase& db) { return std::make_unique<TFileTypesForm>(db); }},
        {QStringLiteral("addfiletype"),
         [](TSamplesDatabase& db) {
             return std::make_unique<TAddFileTypeForm>(db, QStringLiteral("Wave"), QStringLiteral("wav"));
         }},
        {QStringLiteral("purge"),
         [&dm](TSamplesDatabase& db) {
             return std::make_unique<TPurgeSamplesForm>(db, dm.AppSettings->ScanDirectories());
         }},
        {QStringLiteral("scansummary"),
         [](TSamplesDatabase&) { return std::make_unique<TScanSummaryForm>(12, 3, QString()); }},
        {QStringLiteral("duplicates"),
         [](TSamplesDatabase& db) { return std::make_unique<TDuplicatesForm>(db, QString()); }},
    };
}

TEST_F(AccessibilityTest, EveryControlOfEveryDialogHasAName) {
    // The library gets one default sample, and FurnishForDialogs prepares the rest, before any
    // dialog is built from it.
    AddSample({});
    FurnishForDialogs(*DM->DB);
    std::map<QString, TDialogMaker> dialogs = BrowserDialogs();
    // std::map::merge leaves an entry behind in the source when its key already exists. A name
    // present in both maps therefore keeps the browser's maker.
    dialogs.merge(OtherDialogs(*DM));
    for (const auto& [name, make] : dialogs) {
        // Each failure is tagged with the dialog's key, so the message names the dialog.
        SCOPED_TRACE(qPrintable(name));
        // The dialog is destroyed at the end of each pass, so only one is open at a time.
        const std::unique_ptr<QDialog> dialog = make(*DM->DB);
        dialog->show();
        EXPECT_EQ(UnnamedFocusableControls(*dialog).join(QLatin1Char('\n')), QString());
    }
}

// What the painted widgets show, in words a screen reader can speak.
TEST(Accessibility, PaintedWidgetsTellTheirRoleAndValue) {
    // Both installers run before any interface is asked for, since the queries below depend on
    // what they set up.
    InstallWidgetAccessibility();
    InstallPreviewAccessibility();
    TCapacityBar bar;
    bar.setAccessibleName(QStringLiteral("Categories"));
    // Other is the total less the listed parts: 10000 - 1200 - 300 = 8500. The shares are
    // 1200/10000 = 12.0 %, 300/10000 = 3.0 % and 8500/10000 = 85.0 %.
    bar.SetChart({{QStringLiteral("Kick"), 1200}, {QStringLiteral("Snare"), 300}}, QStringLiteral("Other"),
                 10000);
    QAccessibleInterface* chart = QAccessible::queryAccessibleInterface(&bar);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->role(), QAccessible::Chart);
    EXPECT_EQ(chart->text(QAccessible::Name), QStringLiteral("Categories"));
    EXPECT_EQ(chart->text(QAccessible::Value),
              QStringLiteral(
                  "Kick: 1,200 (12.0 %); Snare: 300 (3.0 %); Other: 8,500 (85.0 %); Total: 10,000 samples"));

    TLevelBar meter;
    meter.setAccessibleName(QStringLiteral("Left level"));
    meter.SetMaximum(200);
    meter.SetValue(50);
    QAccessibleInterface* level = QAccessible::queryAccessibleInterface(&meter);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->role(), QAccessible::ProgressBar);
    EXPECT_EQ(level->text(QAccessible::Name), QStringLiteral("Left level"));
    // The value text is the share of the maximum: 50 of 200 gives 25 %. The raw numbers are still
    // available through the value interface below.
    EXPECT_EQ(level->text(QAccessible::Value), QStringLiteral("25 %"));
    ASSERT_NE(level->valueInterface(), nullptr);
    EXPECT_EQ(level->valueInterface()->currentValue().toInt(), 50);
    EXPECT_EQ(level->valueInterface()->maximumValue().toInt(), 200);

    const TAudioDecoders decoders;
    TWaveformFrame waveform(decoders);
    QAccessibleInterface* picture = QAccessible::queryAccessibleInterface(&waveform);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->role(), QAccessible::Graphic);
    // Before any file is set, the picture speaks "No sample".
    EXPECT_EQ(picture->text(QAccessible::Value), QStringLiteral("No sample"));
    waveform.SetFilename(QStringLiteral("/samples/Loop 120.wav")); // not there: the picture says so
    waveform.SetLength(4000);
    waveform.DrawPlaybackPosition(0.5f);
    EXPECT_EQ(picture->text(QAccessible::Name), QStringLiteral("Waveform of Loop 120"));
    // The name drops the folder and the extension. A length of 4000 is spoken as 0:04, and
    // playback at 0.5 gives half of it, 2000, spoken as 0:02.
    EXPECT_EQ(picture->text(QAccessible::Value), QStringLiteral("0:02 of 0:04"));
}

} // namespace
