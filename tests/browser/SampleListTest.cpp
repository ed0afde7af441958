/*
 * Tests the sample list frame over a real library: the SQL it builds to sort and filter, the text
 * and roles its model gives each column, selection walks, export, column layouts saved and loaded,
 * icons, the rating and waveform pictures, and a listing that arrives in stages. The fixture adds
 * four samples that differ in letter case, file type, extension and channel count. It then builds
 * a TSampleListFrame whose model a fatal QAbstractItemModelTester checks throughout, and records
 * the name of each sample that gets the focus. MakeList can be called again to build a fresh frame
 * from the stored settings.
 */
#include "BrowseFixture.h"

#include "app/DataModule.h"
#include "audio/AudioEngine.h"
#include "browser/SampleListColumns.h"
#include "browser/ui/SampleListFrame.h"
#include "browser/ui/SampleListModel.h"
#include "browser/ui/SampleListView.h"
#include "browser/ui/SampleListWidths.h"
#include "browser/ui/WaveformCell.h"
#include "core/CRUtils.h"
#include "core/Exception.h"
#include "db/SampleDB.h"
#include "preview/ui/PreviewPalette.h"
#include "smartgroups/SmartGroup.h"
#include "support/ScopedLocale.h"
#include "widgets/ExtensionIconCache.h"
#include "widgets/PaletteColors.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

namespace {

class SampleListTest : public TBrowseTest {
protected:
    void SetUp() override {
        TBrowseTest::SetUp();
        // Four rows chosen for ordering: a lower-case "alpha", capitalised names, and "Ärger",
        // whose first letter is not ASCII. "wav" and "WAV" differ only in case, and Charlie's zero
        // channels count as a missing value.
        const struct {
            const char* Name;
            int FileTypeID;
            const char* Extension;
            int Channels;
        } rows[] = {
            {"Bravo", 1, "wav", 2}, {"alpha", 2, "aif", 1}, {"Charlie", 1, "WAV", 0}, {"Ärger", 2, "aif", 2}};
        for (const auto& row : rows) {
            TTestSample sample;
            sample.Name = QString::fromUtf8(row.Name);
            sample.FileTypeID = row.FileTypeID;
            sample.Extension = QLatin1String(row.Extension);
            sample.Channels = row.Channels;
            // IDs are kept in insertion order: FIDs[0] is Bravo, FIDs[1] alpha, FIDs[2] Charlie
            // and FIDs[3] Ärger.
            FIDs.append(AddSample(sample));
        }
        MakeList();
    }
    void TearDown() override {
        FTester.reset();
        FList.reset();
        TBrowseTest::TearDown();
    }
    void MakeList() {
        // The tester goes first, so it is gone before the assignment below destroys the old frame
        // and the model it watches.
        FTester.reset();
        FList = std::make_unique<TSampleListFrame>(*DM->DB, *DM->Audio, DM->RegIniFile);
        // In fatal mode, any break of the item-model rules ends the test at once.
        FTester = std::make_unique<QAbstractItemModelTester>(
            FList->List()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        // Each focus change is recorded by name, so tests can check which samples were focused and
        // how many times.
        FList->OnFocusChanged = [this](const TSampleData& data) { FFocused.append(data.Name); };
        FList->Load();
    }
    // Reads the name column of every row, in display order.
    QStringList Names() const {
        QStringList names;
        for (int row = 0; row < FList->Count(); ++row)
            names.append(FList->List()->model()->index(row, scName).data().toString());
        return names;
    }
    // AColumn is a logical column index, one of the sc constants.
    void ClickHeader(int AColumn) {
        // As the header reports a left click; quick synthetic clicks would read as double clicks.
        Q_EMIT FList->List()->header()->sectionClicked(AColumn);
    }
    // Adds the whole row to the selection without clearing it and without moving the current
    // index, so the focus is unchanged.
    void Select(int ARow) {
        FList->List()->selectionModel()->select(FList->List()->model()->index(ARow, 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    QList<qint64> FIDs;
    std::unique_ptr<TSampleListFrame> FList;
    std::unique_ptr<QAbstractItemModelTester> FTester;
    // Names passed to OnFocusChanged, in the order of the calls.
    QStringList FFocused;
};

TEST_F(SampleListTest, CellTextsShowMissingValuesAsDashes) {
    TTestSample full;
    full.Name = QStringLiteral("Full");
    full.Extension = QStringLiteral("wav");
    full.Path = QStringLiteral("/x/");
    full.Tempo = 128;
    full.TimeSigNumerator = 4;
    full.TimeSigDenominator = 4;
    full.RootNote = 1;
    full.Comment = QStringLiteral("nice");
    full.Rating = 3;
    full.Modified = QDateTime(QDate(2020, 5, 17), QTime(10, 0));
    TTestSample empty;
    empty.Name = QStringLiteral("Empty");
    empty.Channels = 0;
    empty.BitsPerSample = 0;
    empty.SampleRate = 0;
    empty.Duration = 0;
    empty.FileSize = 0;
    empty.TimeSigNumerator = 4; // a time signature needs both halves
    PSampleData f = DM->DB->Samples().Data(SampleId(AddSample(full)));
    const TSampleData fullData = *f;
    PSampleData e = DM->DB->Samples().Data(SampleId(AddSample(empty)));
    const TSampleData emptyData = *e;
    // The text shown for a missing value.
    const QString missing = QStringLiteral("---");
    for (int column : {scChannels, scBits, scSampleRate, scTempo, scTimeSignature, scRootNote, scDuration})
        EXPECT_EQ(SampleColumnText(emptyData, column), missing) << column;
    // The analysis's columns are another test's: this sample has not been analysed.
    for (int column = 0; column < scDetectedTempo; ++column) {
        if (column != scComment) {
            EXPECT_NE(SampleColumnText(fullData, column), missing) << column;
        }
    }
    // A size or date of zero still gives text rather than dashes.
    EXPECT_NE(SampleColumnText(emptyData, scSize), missing);
    EXPECT_NE(SampleColumnText(emptyData, scDateModified), missing);
    // The rating column has no text, even for a sample rated 3.
    EXPECT_EQ(SampleColumnText(fullData, scRating), QString());
    EXPECT_EQ(SampleColumnText(fullData, scChannels), QStringLiteral("Stereo"));
    EXPECT_EQ(SampleColumnText(fullData, scPath), QStringLiteral("/x/"));
    EXPECT_EQ(SampleColumnText(fullData, scType), QStringLiteral("WAV"));
    EXPECT_EQ(SampleColumnText(fullData, scTimeSignature), QStringLiteral("4/4"));
    // SampleFileName joins the path, the name and the extension.
    EXPECT_EQ(SampleFileName(fullData), QStringLiteral("/x/Full.wav"));

    // Reloads so that the two samples added above are in the model.
    FList->Load();
    const QAbstractItemModel* model = FList->List()->model();
    EXPECT_EQ(model->headerData(scSampleRate, Qt::Horizontal).toString(), QStringLiteral("Sample Rate"));
    EXPECT_EQ(model->index(0, scBits).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight,
              Qt::AlignRight);
    // Rows are banded: the first row gets a background of its own and the second takes the view's.
    EXPECT_TRUE(model->index(0, 0).data(Qt::BackgroundRole).isValid()); // tinted first row
    EXPECT_FALSE(model->index(1, 0).data(Qt::BackgroundRole).isValid());
    EXPECT_EQ(model->index(0, scRating).data(Qt::DisplayRole).toString(), QString());
}

TEST_F(SampleListTest, OrderClausesPutDescOnEveryKey) {
    // DESC follows every key, including the name that breaks ties; a column outside the range
    // gives an empty string.
    EXPECT_EQ(SampleOrderByClause(scName, false), QStringLiteral("ORDER BY Name COLLATE NATURALNAME"));
    EXPECT_EQ(SampleOrderByClause(scTimeSignature, true),
              QStringLiteral(
                  "ORDER BY TimeSigNumerator DESC, TimeSigDenominator DESC, Name COLLATE NATURALNAME DESC"));
    EXPECT_EQ(SampleOrderByClause(scType, true),
              QStringLiteral("ORDER BY FileType DESC, Name COLLATE NATURALNAME DESC"));
    EXPECT_EQ(SampleOrderByClause(-1, false), QString());
    EXPECT_EQ(SampleOrderByClause(SampleColumnCount, true), QString());
    // With no smart group the query has no WHERE clause and sorts by name.
    EXPECT_EQ(FList->SelectSQL(),
              QStringLiteral("SELECT\n  ID\nFROM SampleInfoView\n\nORDER BY Name COLLATE NATURALNAME"));
}

TEST_F(SampleListTest, HeaderClicksSortByTheQueryBothWays) {
    // SQLite's NOCASE folds ASCII letters only, so "Ärger" sorts after them.
    EXPECT_EQ(Names(), QStringList({"alpha", "Bravo", "Charlie", "Ärger"}));
    // A first click on the column already sorted reverses the order.
    ClickHeader(scName);
    EXPECT_TRUE(FList->SortDescending());
    EXPECT_EQ(Names(), QStringList({"Ärger", "Charlie", "Bravo", "alpha"}));
    ClickHeader(scName);
    EXPECT_EQ(Names(), QStringList({"alpha", "Bravo", "Charlie", "Ärger"}));
    ClickHeader(scType); // a new column sorts ascending, equal types by name
    EXPECT_EQ(FList->SortColumn(), int(scType));
    EXPECT_FALSE(FList->SortDescending());
    // Type 2 is AIFF and sorts before WAV; within each type the names are ascending.
    EXPECT_EQ(Names(), QStringList({"alpha", "Ärger", "Bravo", "Charlie"}));
    ClickHeader(scType);
    // Descending reverses the name tiebreak too, since every key carries DESC.
    EXPECT_EQ(Names(), QStringList({"Charlie", "Bravo", "Ärger", "alpha"}));
    ClickHeader(scChannels);
    // Ascending by channel count (0, 1, 2, 2), with Bravo and Ärger tied and broken by name.
    EXPECT_EQ(Names(), QStringList({"Charlie", "alpha", "Bravo", "Ärger"}));
    // A right click on the Name caption does not change the sort.
    QTest::mouseClick(FList->List()->header()->viewport(), Qt::RightButton, {},
                      QPoint(FList->List()->header()->sectionViewportPosition(scName) + 5, 5));
    EXPECT_EQ(FList->SortColumn(), int(scChannels));
}

// The list shows the analysis's values as stored, the tempo the user's, the
// file's or the detected one, and the waveform column from the stored outline.
TEST_F(SampleListTest, AnalysisColumnsShowTheStoredValues) {
    // Equal bytes used only to check that the stored outline reaches the model unchanged.
    const QByteArray outline(256, '\x40');
    const struct {
        const char* Name;
        double FileTempo;
        bool Analysed;
        std::optional<double> Tempo;
        std::optional<int> Key;
        std::optional<int> Pitch;
        const char* Category;
        std::optional<double> Loudness;
        QStringList Texts; // Tempo, Detected BPM, Key, Loudness, Category
    } rows[] = {
        {"Loop", 0, true, 97.4, 21, {}, "", -8.26, {"97", "97", "A minor", "-8.3", "---"}},
        {"Stored loop", 126, true, 63, 3, {}, "", -20, {"126", "63", "D# major", "-20.0", "---"}},
        {"Hat", 0, true, {}, {}, 6, "hihat", -31.04, {"---", "---", "F#", "-31.0", "Hi-hat"}},
        {"Silence", 0, true, {}, {}, {}, "other", {}, {"---", "---", "---", "silent", "Other"}},
        {"Whisper", 0, true, {}, {}, {}, "other", -75.0, {"---", "---", "---", "silent", "Other"}},
        {"Waiting", 0, false, {}, {}, {}, "", {}, {"---", "---", "---", "---", "---"}},
    };
    const int columns[] = {scTempo, scDetectedTempo, scKey, scLoudness, scCategory};
    for (const auto& row : rows) {
        TTestSample sample;
        sample.Name = QString::fromUtf8(row.Name);
        sample.Tempo = row.FileTempo;
        const SampleId id(AddSample(sample));
        // Waiting gets a row but no stored analysis, so every column shows dashes and it has no
        // thumbnail.
        if (!row.Analysed)
            continue;
        TStoredAnalysis analysis;
        analysis.Sample = id;
        analysis.Version = 1;
        analysis.Tempo = row.Tempo;
        analysis.KeyIndex = row.Key;
        analysis.PitchClass = row.Pitch;
        analysis.Category = QString::fromUtf8(row.Category);
        analysis.Loudness = row.Loudness;
        analysis.Thumbnail = outline;
        analysis.Analysed = QDateTime::currentDateTime();
        DM->DB->Analyses().Write({analysis});
    }
    // Clears any filter so that every sample is listed; rows are matched by name, so the order
    // doesn't matter and the four fixture rows are passed over.
    FList->SetSmartGroup(nullptr);
    FList->Load();
    const QAbstractItemModel* model = FList->List()->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QString name = model->index(row, scName).data().toString();
        for (const auto& expected : rows)
            if (name == QString::fromUtf8(expected.Name)) {
                QStringList texts;
                for (const int column : columns)
                    texts.append(model->index(row, column).data().toString());
                EXPECT_EQ(texts, expected.Texts) << expected.Name;
                EXPECT_EQ(model->index(row, scWaveform).data(TSampleListModel::ThumbnailRole).toByteArray(),
                          expected.Analysed ? outline : QByteArray())
                    << expected.Name;
                // The waveform column has no display text; its picture comes from ThumbnailRole.
                EXPECT_EQ(model->index(row, scWaveform).data().toString(), QString());
            }
    }
    ClickHeader(scCategory);
    // Rows without a category sort first, so the last three are the ones with a category, with
    // Silence and Whisper tied on "other" and ordered by name.
    EXPECT_EQ(Names().mid(Names().size() - 3), QStringList({"Hat", "Silence", "Whisper"}));
    ClickHeader(scWaveform); // the outline has no order: the list stays as it is
    EXPECT_EQ(FList->SortColumn(), int(scCategory));
    EXPECT_EQ(FList->List()->header()->sortIndicatorSection(), int(scCategory));
}

// The background analysis stores results on its own connection: a list that
// selects by them fills as they come, keeping the user's focus.
TEST_F(SampleListTest, AListSelectingByTheAnalysisFillsAsResultsAreStored) {
    const TSmartGroup snares(riCategory, rcIs, QStringLiteral("snare"));
    FList->SetSmartGroup(&snares);
    FList->Load();
    FList->show();
    EXPECT_EQ(FList->Count(), 0);
    // A second connection to the same library file, as the background analysis would use.
    TLibraryConnection writer;
    writer.SetDatabaseName(DM->DB->DatabaseName());
    writer.Open();
    // Writes one result on the other connection, marks the sample as changed elsewhere, and tells
    // the list. The list fills in later, which is why the calls below wait.
    const auto store = [&](qint64 id, const char* category) {
        TStoredAnalysis analysis;
        analysis.Sample = SampleId(id);
        analysis.Version = 1;
        analysis.Category = QString::fromLatin1(category);
        analysis.Analysed = QDateTime::currentDateTime();
        TAnalysisTable(writer).Write({analysis});
        DM->DB->NoteWrittenElsewhere({id});
        FList->NoteAnalysisStored();
    };
    store(FIDs[1], "snare");
    EXPECT_TRUE(QTest::qWaitFor([&] { return FList->Count() == 1; }, 5000));
    // Focuses alpha, so the test can check the focus survives the refills that follow.
    FList->SelectByID(FIDs[1]);
    store(FIDs[2], "snare");
    store(FIDs[0], "kick");
    EXPECT_TRUE(QTest::qWaitFor([&] { return FList->Count() == 2; }, 5000));
    // Charlie joins as a snare; Bravo, stored as a kick, stays out.
    EXPECT_EQ(Names(), QStringList({"alpha", "Charlie"}));
    ASSERT_NE(FList->FocusedSample(), nullptr);
    EXPECT_EQ(FList->FocusedSample()->Name, QStringLiteral("alpha"));
}

TEST_F(SampleListTest, FilterSelectsRowsAndNothingMatchingGivesNoFocus) {
    TSmartGroup filter(riFileType, rcIs, QStringLiteral("AIFF"));
    FList->SetSmartGroup(&filter);
    EXPECT_TRUE(FList->SelectSQL().contains(QStringLiteral("WHERE FileType = 'AIFF'")));
    FList->Load();
    EXPECT_EQ(Names(), QStringList({"alpha", "Ärger"}));
    TSmartGroup none(riName, rcIs, QStringLiteral("nobody"));
    FList->SetSmartGroup(&none);
    FList->Load();
    EXPECT_EQ(FList->Count(), 0);
    EXPECT_EQ(FList->FocusedSample(), nullptr);
    EXPECT_FALSE(FList->IsSampleFocused());
    // Loading never focuses a row by itself: with the filter above and with this empty result, the
    // callback has not run once.
    EXPECT_TRUE(FFocused.isEmpty());
}

TEST_F(SampleListTest, TheFilterOutlivesItsGroup) {
    auto filter = std::make_unique<TSmartGroup>(riChannels, rcIs, QStringLiteral("1"));
    FList->SetSmartGroup(filter.get());
    // The frame keeps the filter after the group is destroyed; the re-sort below still lists only
    // the mono sample.
    filter.reset(); // the navigator rebuilt its tree
    ClickHeader(scName);
    EXPECT_EQ(Names(), QStringList({"alpha"}));
}

TEST_F(SampleListTest, SelectionWalkRunsInDisplayOrder) {
    // With nothing selected the walk starts at -1.
    EXPECT_EQ(FList->GetFirstSelectedID(), -1);
    Select(3);
    Select(1);
    EXPECT_EQ(FList->SelectedCount(), 2);
    const qint64 first = FList->GetFirstSelectedID();
    // Rows 3 and 1 were selected in that order, yet the walk gives row 1 (Bravo) before row 3
    // (Ärger).
    const qint64 second = FList->GetNextSelectedID();
    // The walk ends with -1 after the last selected row.
    EXPECT_EQ(FList->GetNextSelectedID(), -1);
    EXPECT_EQ(DM->DB->Samples().Data(SampleId(first))->Name, QStringLiteral("Bravo"));
    EXPECT_EQ(DM->DB->Samples().Data(SampleId(second))->Name, QStringLiteral("Ärger"));
    EXPECT_EQ(FList->SelectedFileNames(),
              QStringList({"/samples/Drums/Bravo.wav", "/samples/Drums/Ärger.aif"}));
}

TEST_F(SampleListTest, SelectByIDFocusesOnceAndKeepsTheSelection) {
    Select(0);
    // Focuses and selects Bravo. The same ID again does not focus a second time, and an unknown ID
    // changes nothing.
    FList->SelectByID(FIDs[0]); // Bravo
    FList->SelectByID(FIDs[0]);
    FList->SelectByID(999999);
    EXPECT_EQ(FFocused, QStringList({"Bravo"}));
    // alpha, selected by hand, and Bravo, selected by ID, are both in the selection.
    EXPECT_EQ(FList->SelectedCount(), 2);
    const QAbstractItemModel* model = FList->List()->model();
    FList->List()->selectionModel()->select(QItemSelection(model->index(0, 0), model->index(2, 0)),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(FList->SelectedCount(), 3); // overlapping ranges count each row once
    FList->List()->selectionModel()->select(model->index(2, 0),
                                            QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    EXPECT_EQ(FList->SelectedCount(), 2);
    EXPECT_TRUE(FList->IsSampleFocused());
    EXPECT_EQ(FList->FocusedSample()->Name, QStringLiteral("Bravo"));
    QStringList doubled;
    FList->OnDblClick = [&](const TSampleData& data) { doubled.append(data.Name); };
    const QModelIndex index = FList->List()->currentIndex();
    // A double click passes the current row's sample to OnDblClick.
    Q_EMIT FList->List()->doubleClicked(index);
    EXPECT_EQ(doubled, QStringList({"Bravo"}));
    FList->DropFileSourceDrop(); // lets go of the previewed file; nothing is open here
}

TEST_F(SampleListTest, ExportWritesEveryRowInUtf8OneALine) {
    Select(0);
    const QString file = FDir.filePath(QStringLiteral("export.txt"));
    // The old contents are longer than the new ones, so leftover bytes would show if the file were
    // not truncated.
    WriteWholeFile(file, "old contents that are longer than the new ones ......................\r\n"
                         "......................................................................");
    FList->ExportFilenames(file);
    // Every row is written, not just the selected one, in display order, in UTF-8 and with a bare
    // LF after each line.
    EXPECT_EQ(
        QString::fromUtf8(ReadWholeFile(file)),
        QStringLiteral("/samples/Drums/alpha.aif\n/samples/Drums/Bravo.wav\n/samples/Drums/Charlie.WAV\n"
                       "/samples/Drums/Ärger.aif\n"));
    TSmartGroup none(riName, rcIs, QStringLiteral("nobody"));
    FList->SetSmartGroup(&none);
    FList->Load();
    FList->ExportFilenames(file);
    // An empty list gives an empty file.
    EXPECT_TRUE(ReadWholeFile(file).isEmpty());
    // A folder that doesn't exist makes the export throw EInOutError.
    EXPECT_THROW(FList->ExportFilenames(FDir.filePath(QStringLiteral("missing/folder/x.txt"))), EInOutError);
}

TEST_F(SampleListTest, ColumnChooserAndItsSettingsSurviveARestart) {
    // Builds the columns menu, with one checkable action for each column in column order.
    FList->pmColumnsPopup();
    const QList<QAction*> items = FList->ColumnsMenu()->actions();
    ASSERT_EQ(items.size(), SampleColumnCount);
    EXPECT_EQ(items[scName]->text(), QStringLiteral("Name"));
    // The Name column cannot be hidden.
    EXPECT_FALSE(items[scName]->isEnabled());
    EXPECT_FALSE(items[scExtension]->isChecked());
    EXPECT_TRUE(items[scPath]->isChecked());
    items[scExtension]->trigger();
    items[scPath]->trigger();
    QHeaderView* header = FList->List()->header();
    header->resizeSection(scComment, 123);
    header->moveSection(header->visualIndex(scPath), 1);
    // By default the list is sorted ascending by name, so this click makes it descending.
    ClickHeader(scName);
    FList->SaveState();

    Restart();
    MakeList();
    // The new frame starts from its defaults until LoadState reads what SaveState wrote.
    FList->LoadState();
    header = FList->List()->header();
    EXPECT_FALSE(header->isSectionHidden(scExtension));
    EXPECT_TRUE(header->isSectionHidden(scPath));
    EXPECT_EQ(header->visualIndex(scPath), 1);
    EXPECT_EQ(header->sectionSize(scComment), 123);
    EXPECT_TRUE(FList->SortDescending());
    FList->pmColumnsPopup(); // built anew
    EXPECT_EQ(FList->ColumnsMenu()->actions().size(), SampleColumnCount);
    EXPECT_TRUE(FList->ColumnsMenu()->actions()[scExtension]->isChecked());
}

// A new list shows the analysis's columns before the folder path; a layout saved
// before they existed is kept, with them after its own columns.
TEST_F(SampleListTest, AnalysisColumnsJoinALayoutSavedBeforeThem) {
    QHeaderView* header = FList->List()->header();
    // Defaults: Key sits just before Loudness, Detected BPM after Comment and hidden, and the
    // shown waveform just before Path.
    EXPECT_EQ(header->visualIndex(scKey) + 1, header->visualIndex(scLoudness));
    EXPECT_GT(header->visualIndex(scDetectedTempo), header->visualIndex(scComment));
    EXPECT_EQ(header->visualIndex(scWaveform) + 1, header->visualIndex(scPath));
    EXPECT_FALSE(header->isSectionHidden(scWaveform));
    EXPECT_TRUE(header->isSectionHidden(scDetectedTempo));

    // Every column up to and including Path; the test treats them as the ones a layout saved
    // earlier would know.
    const int earlierColumns = scPath + 1;
    for (int column = 0; column < earlierColumns; ++column) // the earlier layout: its columns reversed
        DM->RegIniFile.WriteInteger(QStringLiteral("Columns2"), QStringLiteral("Position%1").arg(column),
                                    earlierColumns - 1 - column);
    // The new frame reads positions only for those columns; the later ones have no keys.
    MakeList();
    FList->LoadState();
    header = FList->List()->header();
    for (int column = 0; column < earlierColumns; ++column)
        EXPECT_EQ(header->visualIndex(column), earlierColumns - 1 - column) << column;
    // The columns the old layout did not know keep their own index as their position, which puts
    // them after its columns.
    for (int column = earlierColumns; column < SampleColumnCount; ++column)
        EXPECT_EQ(header->visualIndex(column), column) << column;
}

TEST_F(SampleListTest, DamagedColumnSettingsAreIgnoredKeyByKey) {
    const QString section = QStringLiteral("Columns2");
    // Each key breaks one thing: a negative width, a width below the rating column's minimum, a
    // position past the last column, the Name column hidden, a sort column that doesn't exist, and
    // a width that is not a number. The one valid width, 77, must still apply among them.
    DM->RegIniFile.WriteInteger(section, QStringLiteral("Width2"), -40);
    DM->RegIniFile.WriteInteger(section, QStringLiteral("Width12"), 10);
    DM->RegIniFile.WriteInteger(section, QStringLiteral("Width3"), 77);
    DM->RegIniFile.WriteInteger(section, QStringLiteral("Position4"), 99);
    DM->RegIniFile.WriteString(section, QStringLiteral("Visible0"), QStringLiteral("0"));
    DM->RegIniFile.WriteInteger(section, QStringLiteral("SortColumn"), 42);
    DM->RegIniFile.WriteString(section, QStringLiteral("Width5"), QStringLiteral("wide"));
    FList->LoadState();
    const QHeaderView* header = FList->List()->header();
    // Works out a default width as the frame does, from the header's font metrics and the cells'
    // font metrics.
    const auto defaultWidth = [header, this](int column) {
        QFont bold = header->font();
        return DefaultColumnWidth(column, QFontMetrics(bold), FList->List()->fontMetrics());
    };
    EXPECT_EQ(header->sectionSize(scType), defaultWidth(scType));
    // A width below the minimum is raised to RatingColumnMinWidth rather than dropped.
    EXPECT_EQ(header->sectionSize(scRating), RatingColumnMinWidth);
    EXPECT_EQ(header->sectionSize(scChannels), 77);
    EXPECT_EQ(header->sectionSize(scSampleRate), defaultWidth(scSampleRate));
    EXPECT_EQ(header->visualIndex(scBits), int(scBits));
    EXPECT_FALSE(header->isSectionHidden(scName));
    // A sort column outside the range leaves the query with no ORDER BY at all.
    EXPECT_FALSE(FList->SelectSQL().contains(QStringLiteral("ORDER BY")));
    FList->Load();
    // The damaged settings still let all four samples load.
    EXPECT_EQ(FList->Count(), 4);
}

TEST_F(SampleListTest, MiniModeShowsNameAndRatingOnly) {
    // Mini mode hides every column but Name and Rating and makes Name take the spare width;
    // leaving it restores interactive resizing.
    FList->InitForFormMode(true);
    const QHeaderView* header = FList->List()->header();
    for (int column = 0; column < SampleColumnCount; ++column)
        EXPECT_EQ(header->isSectionHidden(column), column != scName && column != scRating) << column;
    EXPECT_EQ(header->sectionSize(scRating), RatingColumnMinWidth);
    EXPECT_EQ(header->sectionResizeMode(scName), QHeaderView::Stretch);
    FList->InitForFormMode(false);
    EXPECT_EQ(header->sectionResizeMode(scName), QHeaderView::Interactive);
}

TEST_F(SampleListTest, IconsAreAskedForOncePerExtension) {
    const QAbstractItemModel* model = FList->List()->model();
    for (int pass = 0; pass < 3; ++pass)
        for (int row = 0; row < FList->Count(); ++row)
            EXPECT_FALSE(model->index(row, scName).data(Qt::DecorationRole).value<QIcon>().isNull());
    // Three passes over every row make only two lookups: extensions that differ only in case share
    // an entry.
    EXPECT_EQ(FList->IconCache().LookupCount(), 2); // "wav" and "WAV" share one, "aif" the other
    // Only the Name column carries an icon.
    EXPECT_FALSE(model->index(0, scPath).data(Qt::DecorationRole).isValid());
}

TEST(RatingPictureTest, ZeroIsGreyAndFiveIsGold) {
    const QImage none = TSampleListDelegate::RatingPicture(0).toImage();
    const QImage five = TSampleListDelegate::RatingPicture(5).toImage();
    // 80 by 16 pixels, five stars of 16 pixels each; pixel (72, 9) lies in the fifth star.
    ASSERT_EQ(none.size(), QSize(80, 16));
    const QColor grey = none.pixelColor(72, 9);
    const QColor gold = five.pixelColor(72, 9);
    EXPECT_EQ(grey.red(), grey.blue());
    EXPECT_GT(gold.red(), gold.blue() + 100);
    // A rating above five draws the same as five.
    EXPECT_EQ(TSampleListDelegate::RatingPicture(9).toImage(), five);
}

} // namespace

// A newly chosen folder or order opens at its first rows, not where the last list was scrolled.
TEST_F(SampleListTest, ALoadStartsAtTheTop) {
    // Three hundred extra rows make the list long enough to scroll.
    for (int i = 0; i < 300; ++i) {
        TTestSample sample;
        sample.Name = QStringLiteral("Extra %1").arg(i, 3, 10, QLatin1Char('0'));
        AddSample(sample);
    }
    FList->resize(600, 300);
    FList->show();
    FList->Load();
    // Lets the layout run, so the scroll bar has a maximum to move to.
    QApplication::processEvents();
    QScrollBar* bar = FList->List()->verticalScrollBar();
    bar->setValue(bar->maximum());
    ASSERT_GT(bar->value(), 0);
    // A sort reloads the list, which must scroll back to the top.
    ClickHeader(scDuration);
    QApplication::processEvents();
    EXPECT_EQ(bar->value(), 0);
}

// An unrated star is an outline: on a selected row its inside shows the
// selection, so two stars never read as five.
TEST(RatingPictures, UnratedStarsAreHollowAndRatedOnesGold) {
    const QImage twoStars = TSampleListDelegate::RatingPicture(2).toImage();
    // Samples the middle of the given star: x is at (2 * star + 1) tenths of the width, so star 0
    // is at 8 of 80 pixels.
    const auto centreOfStar = [&twoStars](int star) {
        return twoStars.pixelColor(twoStars.width() * (2 * star + 1) / 10, twoStars.height() / 2);
    };
    EXPECT_EQ(centreOfStar(0).alpha(), 255);
    EXPECT_GT(centreOfStar(0).red(), 200); // gold
    for (int star = 2; star < 5; ++star)
        EXPECT_EQ(centreOfStar(star).alpha(), 0) << star; // the row's own colour shows through
}

// Default widths come from the fonts in use: captions and typical values fit.
TEST_F(SampleListTest, DefaultColumnWidthsFitCaptionsAndTypicalValues) {
    QFont bold = FList->List()->header()->font();
    const QFontMetrics header(bold);
    const QFontMetrics cells(FList->List()->fontMetrics());
    const struct {
        int Column;
        QString Value;
    } values[] = {{scSampleRate, SampleRateToText(44100)},
                  {scTimeSignature, TimeSignatureToText(12, 8)},
                  {scDateModified, DateTimeToFriendlyText(QDateTime::currentDateTime())},
                  {scSize, FileSizeToText(123'456'789)}};
    for (int column = 0; column < SampleColumnCount; ++column)
        FList->List()->header()->setSectionHidden(column, false); // a hidden column keeps its width
    for (const auto& value : values)
        EXPECT_GE(FList->List()->header()->sectionSize(value.Column),
                  cells.horizontalAdvance(value.Value) + 8)
            << value.Value.toStdString();
    for (int column = 0; column < SampleColumnCount; ++column) {
        if (FList->List()->header()->isSectionHidden(column))
            continue;
        EXPECT_GE(FList->List()->header()->sectionSize(column),
                  header.horizontalAdvance(QString::fromLatin1(SampleColumnInfo(column).Caption)) + 16)
            << SampleColumnInfo(column).Caption;
    }
}

// Column lines run to the bottom of the view, below the last row; an empty
// list says so in its middle instead of showing an empty grid.
TEST_F(SampleListTest, ColumnLinesRunFullHeightAndAnEmptyListSaysSo) {
    FList->resize(700, 500);
    FList->show();
    FList->Load();
    QApplication::processEvents();
    TSampleTreeView* view = FList->List();
    const QImage full = view->viewport()->grab().toImage();
    // The last pixel of the Name section, where its column line is drawn.
    const int lineX =
        view->header()->sectionViewportPosition(scName) + view->header()->sectionSize(scName) - 1;
    // A point near the bottom of the view, well below the four rows, still has the line's colour.
    EXPECT_EQ(full.pixelColor(lineX, full.height() - 3), GridLineColor(view->palette()));

    const TSmartGroup nothing(riName, rcIs, QStringLiteral("no such sample"));
    FList->SetSmartGroup(&nothing);
    FList->Load();
    QApplication::processEvents();
    ASSERT_EQ(FList->Count(), 0);
    const QImage empty = view->viewport()->grab().toImage();
    // Takes the background from a corner the message does not reach.
    const QColor background = empty.pixelColor(2, 2);
    int inked = 0;
    // Counts the pixels across the middle third of the middle row that differ from the background.
    for (int x = empty.width() / 3; x < 2 * empty.width() / 3; ++x)
        inked += empty.pixelColor(x, empty.height() / 2) != background;
    EXPECT_GT(inked, 5); // the message's letters
    EXPECT_FALSE(view->EmptyText().isEmpty());
}

namespace {

// A library whose keys are still being read shows a first screenful from the
// statement at once, then the whole list in the same order, with the user's
// selection, focus and scroll position kept and the focused sample not previewed again.
// "Hit 0000" to "Hit 1499", added in no particular order.
void AddNumberedHits(TSamplesDatabase& db) {
    // One transaction around all 1500 inserts.
    db.StartTransaction();
    for (int i = 0; i < 1500; ++i) {
        TTestSample sample;
        // 7919 and 1500 share no factor, so i * 7919 mod 1500 takes every value from 0 to 1499
        // once, out of order; for i = 1 it gives 419, "Hit 0419".
        sample.Name = QStringLiteral("Hit %1").arg((i * 7919) % 1500, 4, 10, QLatin1Char('0'));
        AddTestSample(db, sample);
    }
    db.Commit();
}

TEST_F(TBrowseTest, AFirstScreenfulShowsWhileTheKeysAreReadAndTheWholeListFollows) {
    AddNumberedHits(*DM->DB);
    TSampleListFrame list(*DM->DB, *DM->Audio, DM->RegIniFile);
    list.SetListingLimits(0, std::chrono::milliseconds(0));
    int previews = 0;
    list.OnFocusChanged = [&](const TSampleData&) { ++previews; };
    list.resize(600, 400);
    list.show();
    const TSmartGroup fewHits(riName, rcStartsWith, QStringLiteral("Hit 000"));
    list.SetSmartGroup(&fewHits);
    list.Load();
    EXPECT_TRUE(list.IsComplete()); // fewer rows than a first screenful are the whole list
    // "Hit 0000" to "Hit 0009": ten rows.
    EXPECT_EQ(list.Count(), 10);
    list.SetSmartGroup(nullptr);
    list.Load();
    const auto name = [&](int row) { return list.List()->model()->index(row, scName).data().toString(); };
    ASSERT_FALSE(list.IsComplete());
    // Without a filter only the first screenful, 200 rows, is there at first.
    ASSERT_EQ(list.Count(), 200);
    EXPECT_EQ(name(0), QStringLiteral("Hit 0000"));
    QItemSelectionModel* selection = list.List()->selectionModel();
    selection->select(list.List()->model()->index(3, 0),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Makes row 150 current, which focuses it and calls the focus callback once; row 3 stays
    // selected.
    selection->setCurrentIndex(list.List()->model()->index(150, 0),
                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list.List()->scrollTo(list.List()->currentIndex());
    const qint64 focused = list.FocusedSample()->ID;
    const int scrolled = list.List()->verticalScrollBar()->value();
    ASSERT_EQ(previews, 1);

    // Processes events for up to ten seconds until the rest of the list has arrived.
    QTRY_VERIFY_WITH_TIMEOUT(list.IsComplete(), 10000);
    EXPECT_EQ(list.Count(), 1500);
    // Every 149th row, from 0 up to the last, holds the name with that number, so the full list is
    // in name order.
    for (int row = 0; row < list.Count(); row += 149)
        EXPECT_EQ(name(row), QStringLiteral("Hit %1").arg(row, 4, 10, QLatin1Char('0')));
    EXPECT_EQ(list.FocusedSample()->ID, focused);
    // Rows 3 and 150 are still selected after the list completes.
    EXPECT_EQ(list.SelectedCount(), 2);
    EXPECT_EQ(list.List()->verticalScrollBar()->value(), scrolled);
    // Completing the list does not call the focus callback again.
    EXPECT_EQ(previews, 1);
}

// An export while the list is still coming writes every sample, not the first screenful.
TEST_F(TBrowseTest, AnExportWhileTheListIsComingWritesEverySample) {
    AddNumberedHits(*DM->DB);
    TSampleListFrame list(*DM->DB, *DM->Audio, DM->RegIniFile);
    list.SetListingLimits(0, std::chrono::milliseconds(0));
    list.Load();
    ASSERT_FALSE(list.IsComplete());
    const QString path = FDir.filePath(QStringLiteral("export.txt"));
    // Exporting reads the rest of the list before writing, so the list is complete afterwards.
    list.ExportFilenames(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // One line end for each sample.
    EXPECT_EQ(file.readAll().count('\n'), 1500);
    EXPECT_TRUE(list.IsComplete());
    EXPECT_EQ(list.Count(), 1500);
}

} // namespace

// The list's bands, its column lines, a selection without the focus and the
// navigator's caption bar take their colours from the palette: their texts
// read in a light and a dark scheme alike.
TEST(ListColors, ReadInALightAndADarkScheme) {
    const struct {
        const char* Scheme;
        QPalette Palette;
    } schemes[] = {{"light", QApplication::style()->standardPalette()}, {"dark", DarkPalette()}};
    for (const auto& s : schemes) {
        const QPalette& p = s.Palette;
        const QColor text = p.color(QPalette::Text);
        const THeaderColors header = HeaderColors(p);
        const struct {
            const char* What;
            QColor Ink;
            QColor Ground;
            // The lowest contrast ratio allowed: 4.5 where text must be read, and less for lines,
            // borders and the thumbnail's colours, which only need to stand out.
            double Least;
        } pairs[] = {
            {"banded row", text, ListBandColor(p), 4.5},
            {"selection without focus", text, InactiveSelectionColor(p), 4.5},
            {"caption bar top", p.color(QPalette::WindowText), header.Top, 4.5},
            {"caption bar bottom", p.color(QPalette::WindowText), header.Bottom, 4.5},
            {"column line", GridLineColor(p), p.color(QPalette::Base), 1.1},
            {"caption bar border", header.Border, p.color(QPalette::Window), 1.5},
            {"thumbnail's lows", BandColorsOver(p.color(QPalette::Base)).Low, p.color(QPalette::Base), 3},
            {"thumbnail's mids", BandColorsOver(p.color(QPalette::Base)).Mid, p.color(QPalette::Base), 3},
            {"thumbnail's highs", BandColorsOver(p.color(QPalette::Base)).High, p.color(QPalette::Base), 3},
        };
        for (const auto& pair : pairs)
            EXPECT_GE(ContrastRatio(pair.Ink, pair.Ground), pair.Least) << s.Scheme << " " << pair.What;
        // The band colour must differ from the base colour, or the banding would not show.
        EXPECT_NE(ListBandColor(p), p.color(QPalette::Base)) << s.Scheme;
    }
}

// The outline fills each pixel column between its lowest and highest value,
// silence is a line through the middle, and bytes of no outline draw nothing.
TEST(WaveformOutline, IsDrawnBetweenEachColumnsPeaks) {
    // Paints an outline in black, without bands, on a white image of 16 by 22 pixels, and returns
    // each pixel row as text.
    const auto painted = [](const QByteArray& outline) {
        QImage image(16, 22, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        PaintWaveformOutline(painter, image.rect(), outline, {Qt::black, {}, {}});
        painter.end();
        QStringList rows; // one text a pixel row, '#' for a drawn pixel
        for (int y = 0; y < image.height(); ++y) {
            QString row;
            for (int x = 0; x < image.width(); ++x)
                row += image.pixelColor(x, y) == Qt::black ? QLatin1Char('#') : QLatin1Char('.');
            rows.append(row);
        }
        return rows;
    };
    QByteArray fullScale;
    QByteArray silence;
    QByteArray positiveHalf;
    // 128 outline columns of two bytes each, a low value then a high one, drawn into 16 pixel
    // columns.
    for (int column = 0; column < 128; ++column) {
        fullScale.append(char(-127)).append(char(127));
        silence.append('\0').append('\0');
        positiveHalf.append('\0').append(char(127));
    }
    const QStringList full = painted(fullScale);
    EXPECT_EQ(full.first(), QString(16, QLatin1Char('#')));
    EXPECT_EQ(full.last(), QString(16, QLatin1Char('#')));
    const QStringList flat = painted(silence);
    EXPECT_EQ(flat.count(QString(16, QLatin1Char('#'))), 1);
    // Silence is a single line across row 11, the middle of 22 rows.
    EXPECT_EQ(flat[11], QString(16, QLatin1Char('#')));
    const QStringList upper = painted(positiveHalf);
    EXPECT_EQ(upper.first(), QString(16, QLatin1Char('#')));
    // Values from 0 up to full scale fill the top row but leave the bottom row blank.
    EXPECT_EQ(upper.last(), QString(16, QLatin1Char('.')));
    const QStringList blank(22, QString(16, QLatin1Char('.')));
    // A single byte is not a whole pair and draws nothing, and neither does an empty outline.
    EXPECT_EQ(painted(QByteArray("\x01", 1)), blank);
    EXPECT_EQ(painted({}), blank);
}

// Stored bands colour each pixel column by the balance of its stretches; bands
// of another length than the outline's, or silence, leave it plain.
TEST(WaveformOutline, StoredBandsColourEachPixelColumn) {
    const TBandColors bandColors{Qt::red, Qt::green, Qt::blue};
    const auto colourAt = [&](const QByteArray& bands, int x) {
        QByteArray fullScale;
        for (int column = 0; column < 128; ++column)
            fullScale.append(char(-127)).append(char(127));
        QImage image(16, 22, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        PaintWaveformOutline(painter, image.rect(), fullScale, {Qt::black, bands, bandColors});
        painter.end();
        // Row 11 lies inside the full-scale fill of every pixel column, so the colour read there
        // is the fill's.
        return image.pixelColor(x, 11);
    };
    // 128 band bytes, one for each outline column: the first half has one value and the second
    // half another, so the left and right of the picture take different colours.
    const QByteArray lowThenHigh = QByteArray(64, char(0xF0)) + QByteArray(64, char(0x0F));
    EXPECT_EQ(colourAt(lowThenHigh, 2), QColor(Qt::red));
    EXPECT_EQ(colourAt(lowThenHigh, 13), QColor(Qt::blue));
    EXPECT_EQ(colourAt(QByteArray(128, char(0x00)), 8), QColor(Qt::green)) << "all mids";
    // 100 band bytes against 128 outline columns do not match, so the plain ink is used.
    EXPECT_EQ(colourAt(lowThenHigh.left(100), 2), QColor(Qt::black));
    EXPECT_EQ(colourAt(QByteArray(128, char(0xFF)), 8), QColor(Qt::black)) << "silence";
}
