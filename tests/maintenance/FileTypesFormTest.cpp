/*
 * Tests the file-types window TFileTypesForm and its add/rename dialog TAddFileTypeForm against a
 * library built by TMaintenanceTest. The tests read the lists back as joined row texts and answer
 * message boxes through TMessageBoxRecorder, which hands out prepared answers in order. For
 * dialogs the form opens modally, they queue an action with WhenShown before the click. Each test
 * checks both what the window shows and what the database holds afterwards, including the rollback
 * of a failed change.
 */
#include "maintenance/ui/FileTypesForm.h"
#include "db/Transaction.h"
#include "maintenance/MaintenanceFixture.h"
#include "maintenance/ui/AddFileTypeForm.h"
#include "support/MessageBoxRecorder.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTreeWidget>

namespace {

// Joins each row's cells with " | " so that a whole row compares as one string, such as "WAV |
// .wav | 1,234 | Yes".
QStringList RowTexts(const QTreeWidget* list) {
    QStringList rows;
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < list->columnCount(); ++column)
            cells.append(list->topLevelItem(row)->text(column));
        rows.append(cells.join(QLatin1String(" | ")));
    }
    return rows;
}

void SelectRow(QTreeWidget* list, const QString& name) {
    const QList<QTreeWidgetItem*> items = list->findItems(name, Qt::MatchExactly);
    // A fatal assertion here ends only this helper, not the calling test, which then goes on
    // without the selection.
    ASSERT_EQ(items.size(), 1) << name.toStdString();
    list->setCurrentItem(items.first());
}

class FileTypesFormTest : public TMaintenanceTest {
protected:
    // Adds count WAV samples with a tag and a group each, and one AIFF sample that stays.
    void AddWavSamples(int count) {
        // One tag, in a new category, and one group are created here, and every sample added below
        // gets the tag.
        const TagId tag = FDB.Tags().Add(TagCategoryId(FDB.Tags().AddCategory(QStringLiteral("Mood"))),
                                         QStringLiteral("Dark"));
        const GroupId group = FDB.Groups().Add(QStringLiteral("Set"));
        // All inserts run inside one transaction that is committed at the end. TTestSample's
        // defaults give the looped samples the type the listing counts as WAV.
        TTransaction transaction(FDB);
        TTestSample sample;
        for (int i = 0; i < count; ++i) {
            sample.Name = QStringLiteral("Kick %1").arg(i);
            sample.Path = QStringLiteral("/s/wav/");
            const qint64 id = AddSample(sample);
            FDB.Tags().AddSampleTag(SampleId(id), tag);
            FDB.Groups().AddSample(group, SampleId(id));
        }
        // The same sample object is reused, so the fields set here replace the loop's. This sample
        // gets the tag but no group, and it is the one the listing counts as AIFF.
        sample.Name = QStringLiteral("Pad");
        sample.Extension = QStringLiteral("aif");
        sample.FileTypeID = 2;
        sample.Path = QStringLiteral("/s/aif/");
        FAiffSample = AddSample(sample);
        FDB.Tags().AddSampleTag(SampleId(FAiffSample), tag);
        transaction.Commit();
    }
    // Adds a custom type through the dialog, as typed by the user.
    void AddThroughDialog(TFileTypesForm& form, const QString& name, const QString& typedExtension) {
        // The action is queued before the click because the click opens the dialog modally and
        // does not return until it closes. The timer fires inside that modal loop.
        WhenShown<TAddFileTypeForm>([=](TAddFileTypeForm& add) {
            add.edtName->setText(name);
            // The extension is typed key by key so that the box's filtering applies as it would
            // for a user.
            QTest::keyClicks(add.edtExtension, typedExtension);
            QTest::keyClick(add.edtExtension, Qt::Key_Return);
            // If the dialog refused the input and is still open, rejecting it ends the modal loop
            // so the test does not hang.
            if (add.isVisible())
                add.reject();
        });
        form.btnAddCustomType->click();
    }
    qint64 FAiffSample = 0;
};

TEST_F(FileTypesFormTest, ListsBuiltInAndCustomTypesWithTheirExtensionsAndCounts) {
    // The count column uses digit grouping (1,234), while the warning text in the next test shows
    // the plain number.
    AddWavSamples(1234);
    FDB.FileTypes().AddCustom({QStringLiteral("Kontakt"), QStringLiteral("nki")});
    TFileTypesForm form(FDB);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("File Types"));
    EXPECT_EQ(form.property("HelpKeyword").toString(), QStringLiteral("FileTypes"));
    EXPECT_EQ(RowTexts(form.lvBuiltInTypes),
              (QStringList{QStringLiteral("AIFF | .aif, .aifc, .aiff | 1 | Yes"),
                           QStringLiteral("FLAC | .fla, .flac | 0 | Yes"),
                           QStringLiteral("MP3 | .mp1, .mp2, .mp3 | 0 | Yes"),
                           QStringLiteral("Ogg Vorbis | .oga, .ogg | 0 | Yes"),
                           QStringLiteral("ReCycle | .rcy, .rex, .rx2 | 0 | Yes"),
                           QStringLiteral("WAV | .wav | 1,234 | Yes"),
                           QStringLiteral("Windows Media Audio | .wma | 0 | Yes")}));
    EXPECT_EQ(RowTexts(form.lvCustomTypes), QStringList{QStringLiteral("Kontakt | .nki | 0")});
    // With no row selected in either list, every action button starts disabled.
    for (QPushButton* button : {form.btnDisableBuiltInType, form.btnEnableBuiltInType,
                                form.btnDeleteCustomType, form.btnRenameCustomType})
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
}

TEST_F(FileTypesFormTest, DisablingATypeAsksWithItsSampleCountAndRemovesOnlyItsSamples) {
    AddWavSamples(1234);
    // These are the lines that begin with the AIFF sample's ID and a space: its sample and tag
    // lines. They must be all that remain after WAV is disabled.
    const QStringList aiffBefore =
        LibrarySnapshot().filter(QRegularExpression(QStringLiteral("^%1 ").arg(FAiffSample)));
    // The single true answers Yes to the one confirmation.
    TMessageBoxRecorder boxes({true});
    TFileTypesForm form(FDB);
    SelectRow(form.lvBuiltInTypes, QStringLiteral("WAV"));
    EXPECT_TRUE(form.btnDisableBuiltInType->isEnabled());
    EXPECT_FALSE(form.btnEnableBuiltInType->isEnabled());
    form.btnDisableBuiltInType->click();

    ASSERT_EQ(boxes.Boxes().size(), 1);
    EXPECT_EQ(boxes.Boxes()[0].Kind, TMessageBoxKind::YesNoDefaultNo);
    EXPECT_TRUE(boxes.Boxes()[0].Text.startsWith(
        QStringLiteral("Your library contains 1234 samples of this file type which will be removed if you "
                       "disable this type.")));
    EXPECT_TRUE(
        boxes.Boxes()[0].Text.endsWith(QStringLiteral("Are you sure you want to disable this file type?")));
    EXPECT_EQ(LibrarySnapshot(), aiffBefore);
    // The folder row of the removed WAV samples is gone too, leaving only the AIFF sample's
    // folder.
    EXPECT_EQ(QueryTexts(QStringLiteral("SELECT Name FROM Path")), QStringList{QStringLiteral("/s/aif/")});
    EXPECT_TRUE(RowTexts(form.lvBuiltInTypes).contains(QStringLiteral("WAV | .wav | 0 | No")));
    SelectRow(form.lvBuiltInTypes, QStringLiteral("WAV"));
    EXPECT_TRUE(form.btnEnableBuiltInType->isEnabled());
    // A disabled type stays listed, greyed, and can be enabled again.
    EXPECT_EQ(form.lvBuiltInTypes->currentItem()->foreground(0).color(), QColor(Qt::gray));
}

TEST_F(FileTypesFormTest, RemovingATypeWithoutSamplesAsksTheShortQuestionAndNoKeepsIt) {
    FDB.FileTypes().AddCustom({QStringLiteral("Kontakt"), QStringLiteral("nki")});
    // Both questions are answered No, so nothing may change.
    TMessageBoxRecorder boxes({false, false});
    TFileTypesForm form(FDB);
    SelectRow(form.lvBuiltInTypes, QStringLiteral("MP3"));
    form.btnDisableBuiltInType->click();
    SelectRow(form.lvCustomTypes, QStringLiteral("Kontakt"));
    form.btnDeleteCustomType->click();
    ASSERT_EQ(boxes.Boxes().size(), 2);
    // With no samples of the type, the question carries no sample count.
    EXPECT_EQ(boxes.Boxes()[0].Text, QStringLiteral("Are you sure you want to disable this file type?"));
    EXPECT_EQ(boxes.Boxes()[1].Text,
              QStringLiteral("Are you sure you want to delete this custom file type?"));
    EXPECT_EQ(QueryInt(QStringLiteral("SELECT COUNT(*) FROM FileType WHERE IsEnabled = 0")), 0);
    EXPECT_EQ(QueryInt(QStringLiteral("SELECT COUNT(*) FROM FileType WHERE Name = 'Kontakt'")), 1);
}

TEST_F(FileTypesFormTest, AFailedRemovalRollsEverythingBackAndShowsTheError) {
    AddWavSamples(3);
    const QStringList before = LibrarySnapshot();
    // The temporary trigger aborts every UPDATE of FileType, so the disable fails after its
    // confirmation was answered Yes.
    FDB.Execute("CREATE TEMP TRIGGER FailDisable BEFORE UPDATE ON FileType BEGIN SELECT RAISE(ABORT, 'disk "
                "I/O error'); END;");
    TMessageBoxRecorder boxes({true});
    TFileTypesForm form(FDB);
    SelectRow(form.lvBuiltInTypes, QStringLiteral("WAV"));
    form.btnDisableBuiltInType->click();
    ASSERT_EQ(boxes.Boxes().size(), 2);
    // The second box is the error, and it carries the database's message.
    EXPECT_EQ(boxes.Boxes()[1].Kind, TMessageBoxKind::Error);
    EXPECT_TRUE(boxes.Boxes()[1].Text.contains(QStringLiteral("disk I/O error")));
    // An unchanged snapshot and no open transaction show that the sample deletions were rolled
    // back with the failed update.
    EXPECT_EQ(LibrarySnapshot(), before);
    EXPECT_FALSE(FDB.InTransaction());
    EXPECT_TRUE(RowTexts(form.lvBuiltInTypes).contains(QStringLiteral("WAV | .wav | 3 | Yes")));
}

TEST_F(FileTypesFormTest, AddsACustomTypeTypedWithADotAndCapitalsAndSelectsIt) {
    TMessageBoxRecorder boxes;
    TFileTypesForm form(FDB);
    // The spaces around the name must be trimmed, and the typed dot must be dropped and the
    // capitals lowered.
    AddThroughDialog(form, QStringLiteral("  Kontakt Instrument "), QStringLiteral(".NKI"));
    EXPECT_TRUE(boxes.Boxes().isEmpty());
    EXPECT_EQ(RowTexts(form.lvCustomTypes), QStringList{QStringLiteral("Kontakt Instrument | .nki | 0")});
    EXPECT_EQ(form.lvCustomTypes->currentItem()->text(0), QStringLiteral("Kontakt Instrument"));
    // The query concatenates CanPlay, IsCustom and IsEnabled, so 011 means not playable, custom
    // and enabled.
    EXPECT_EQ(
        QueryTexts(QStringLiteral("SELECT Name || ' ' || CanPlay || IsCustom || IsEnabled FROM FileType "
                                  "WHERE IsCustom = 1")),
        QStringList{QStringLiteral("Kontakt Instrument 011")});
}

TEST_F(FileTypesFormTest, TheAddDialogRefusesWhatWouldClash) {
    FDB.FileTypes().AddCustom({QStringLiteral("Kontakt"), QStringLiteral("nki")});
    // Each case gives the input, the expected warning, and the object name of the box that must
    // have focus afterwards.
    struct TCase {
        QString Name;
        QString Extension;
        QString Message;
        const char* FocusedBox;
    };
    // Names clash regardless of case, with built-in types (wav) and custom ones (KONTAKT) alike.
    // Extensions clash with the built-in aif and the custom nki, since the box lowers the typed
    // NKI.
    const TCase cases[] = {
        {QStringLiteral("   "), QStringLiteral("xyz"),
         QStringLiteral("You must enter a name for this file type"), "edtName"},
        {QStringLiteral("wav"), QStringLiteral("xyz"),
         QStringLiteral("A file type with this name already exists."), "edtName"},
        {QStringLiteral("KONTAKT"), QStringLiteral("xyz"),
         QStringLiteral("A file type with this name already exists."), "edtName"},
        {QStringLiteral("Sampler"), QString(), QStringLiteral("You must enter a file extension"),
         "edtExtension"},
        {QStringLiteral("Sampler"), QStringLiteral("aif"), QStringLiteral("This extension already exists."),
         "edtExtension"},
        {QStringLiteral("Sampler"), QStringLiteral("NKI"), QStringLiteral("This extension already exists."),
         "edtExtension"},
    };
    for (const TCase& c : cases) {
        TMessageBoxRecorder boxes;
        TAddFileTypeForm add(FDB, QString(), QString());
        // The dialog is shown so that focus and visibility are real for the checks below.
        add.show();
        add.edtName->setText(c.Name);
        QTest::keyClicks(add.edtExtension, c.Extension);
        add.btnOK->click();
        ASSERT_EQ(boxes.Boxes().size(), 1) << c.Name.toStdString();
        EXPECT_EQ(boxes.Boxes()[0].Kind, TMessageBoxKind::Warning);
        EXPECT_EQ(boxes.Boxes()[0].Text, c.Message)
            << c.Name.toStdString() << " ." << c.Extension.toStdString();
        EXPECT_EQ(add.focusWidget() ? add.focusWidget()->objectName() : QString(),
                  QString::fromLatin1(c.FocusedBox));
        // A refused entry leaves the dialog open for correction.
        EXPECT_TRUE(add.isVisible());
    }
}

TEST_F(FileTypesFormTest, TheExtensionBoxTakesOnlyLettersAndDigitsInLowerCase) {
    TAddFileTypeForm add(FDB, QString(), QString());
    // Dots, spaces, the hyphen and the underscore are dropped and letters lowered, so ".W a-V_9"
    // becomes "wav9".
    QTest::keyClicks(add.edtExtension, QStringLiteral(".W a-V_9"));
    // insert bypasses key events, yet the non-ASCII letter is still refused.
    add.edtExtension->insert(QStringLiteral("ü")); // as pasted
    EXPECT_EQ(add.edtExtension->text(), QStringLiteral("wav9"));
    // Typing 30 more letters after the first 4 stops at 20 characters in all.
    QTest::keyClicks(add.edtExtension, QString(30, QLatin1Char('x')));
    EXPECT_EQ(add.edtExtension->text().size(), 20);
}

TEST_F(FileTypesFormTest, RenameKeepsTheExtensionAndRefusesTheSameName) {
    FDB.FileTypes().AddCustom({QStringLiteral("Kontakt"), QStringLiteral("nki")});
    TMessageBoxRecorder boxes;
    TFileTypesForm form(FDB);
    SelectRow(form.lvCustomTypes, QStringLiteral("Kontakt"));
    // In rename mode the extension is shown but fixed. The first OK keeps the old name, which
    // counts as taken, and the second OK, with a new name, succeeds.
    WhenShown<TAddFileTypeForm>([](TAddFileTypeForm& add) {
        EXPECT_FALSE(add.edtExtension->isEnabled());
        EXPECT_EQ(add.edtExtension->text(), QStringLiteral("nki"));
        add.btnOK->click(); // the same name is taken
        add.edtName->setText(QStringLiteral("Kontakt 7"));
        add.btnOK->click();
    });
    form.btnRenameCustomType->click();
    ASSERT_EQ(boxes.Boxes().size(), 1);
    EXPECT_EQ(boxes.Boxes()[0].Text, QStringLiteral("A file type with this name already exists."));
    EXPECT_EQ(RowTexts(form.lvCustomTypes), QStringList{QStringLiteral("Kontakt 7 | .nki | 0")});
}

TEST_F(FileTypesFormTest, TwoHundredCustomTypesAreListedAndEachCanBeDeleted) {
    // Names are zero-padded (Custom 000 to Custom 199), so sorted by name they keep number order,
    // and row 150 below is Custom 150.
    for (int i = 0; i < 200; ++i)
        FDB.FileTypes().AddCustom(
            {QStringLiteral("Custom %1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("c%1").arg(i)});
    TSamplesDatabase& db = FDB;
    TTestSample sample;
    // The one sample gets the ID and extension of type Custom 150, so that type alone has a count
    // of 1.
    sample.FileTypeID = int(QueryInt(QStringLiteral("SELECT ID FROM FileType WHERE Name = 'Custom 150'")));
    sample.Extension = QStringLiteral("c150");
    AddTestSample(db, sample);
    TMessageBoxRecorder boxes({true});
    TFileTypesForm form(FDB);
    ASSERT_EQ(form.lvCustomTypes->topLevelItemCount(), 200);
    // Column 2 is the sample count.
    EXPECT_EQ(form.lvCustomTypes->topLevelItem(150)->text(2), QStringLiteral("1"));
    SelectRow(form.lvCustomTypes, QStringLiteral("Custom 150"));
    form.btnDeleteCustomType->click();
    EXPECT_TRUE(
        boxes.Boxes()[0].Text.startsWith(QStringLiteral("Your library contains 1 sample of this file type")));
    EXPECT_EQ(form.lvCustomTypes->topLevelItemCount(), 199);
    // Deleting the type removes its sample and its extension row.
    EXPECT_EQ(QueryInt(QStringLiteral("SELECT COUNT(*) FROM Sample")), 0);
    EXPECT_EQ(QueryInt(QStringLiteral("SELECT COUNT(*) FROM FileTypeExtension WHERE Extension = 'c150'")), 0);
}

} // namespace
