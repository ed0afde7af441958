/*
 * Tests the browser's small dialogs against a test library. These are the name dialogs for tags,
 * categories and groups, the new-bookmark dialog, the add-or-remove-tag choice, the bookmark
 * editor, and the sample properties with their Analysis page. Modal runs are driven by WhenModal,
 * which must register its handler before the matching Execute call. Message boxes are caught by a
 * TMessageBoxRecorder instead of being shown. Results are read back from the library with SQL, so
 * each test checks both what the dialog refused and what reached the database.
 */
#include "db/LibraryFixture.h"

#include "browser/NavigatorPlace.h"
#include "browser/ui/AddOrRemoveTagForm.h"
#include "browser/ui/AnalysisPropertiesPage.h"
#include "browser/ui/EditBookmarksForm.h"
#include "browser/ui/NameForms.h"
#include "browser/ui/SamplePropertiesForm.h"
#include "core/InputQuery.h"
#include "db/LibraryFixUps.h"
#include "support/MessageBoxRecorder.h"
#include "support/ModalDriver.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

// Rows returns the texts of a query's rows. TagID looks a tag up by exact name, and the cancel
// check relies on it giving -1 when no tag has the name.
class DialogsTest : public TLibraryTest {
protected:
    QStringList Rows(const char* sql) { return QueryTexts(QLatin1String(sql)); }
    int TagID(const char* name) {
        return int(QueryInt(QStringLiteral("SELECT ID FROM Tag WHERE Name = '%1'").arg(QLatin1String(name))));
    }
};

// Confirms the dialog with the text typed; true when it closed.
bool Confirm(TNameForm& form, const QString& typed) {
    // A dialog that refuses the name stays open, so its result is not Accepted and this returns
    // false.
    form.edtName->setText(typed);
    form.accept();
    return form.result() == QDialog::Accepted;
}

// A 2000-character non-ASCII name, which the new-tag dialog is expected to accept and store whole.
const QString LongName = QString(2000, QChar(u'é'));

} // namespace

// Every name dialog: what it refuses (with its message, keeping the user's
// text), and what it writes or returns for names with awkward characters.
TEST_F(DialogsTest, NewTagsAndCategoriesAreCheckedAndWrittenOnlyOnOK) {
    // The category Drums already holds "kick", which the duplicate case below collides with.
    const int drums = int(FDB.Tags().AddCategory(QStringLiteral("Drums")).Value());
    FDB.Tags().Add(TagCategoryId(drums), QStringLiteral("kick"));
    // The count before the loop, so only the tags added by the accepted cases are measured.
    const qint64 tagsBefore = QueryInt(QStringLiteral("SELECT COUNT(*) FROM Tag"));
    struct TCase {
        QString Typed;
        const char* Warning; // empty when accepted
    } const tagCases[] = {
        {QStringLiteral("   "), "You must enter a name for this tag."},
        {QStringLiteral(" KICK "), "A tag with this name already exists."},
        {QStringLiteral("  it's 50%_off \\ Ärger  "), ""},
        {LongName, ""},
    };
    for (const TCase& c : tagCases) {
        TMessageBoxRecorder boxes;
        TNewTagForm form(FDB, drums, nullptr);
        const bool closed = Confirm(form, c.Typed);
        // An empty warning marks a case that should be accepted. The message shows at most the
        // first 20 characters of the typed text.
        EXPECT_EQ(closed, !*c.Warning) << c.Typed.left(20).toStdString();
        if (*c.Warning) {
            ASSERT_EQ(boxes.Boxes().size(), 1);
            EXPECT_EQ(boxes.Boxes()[0].Text, QLatin1String(c.Warning));
            // A refusal leaves the text exactly as typed, spaces included.
            EXPECT_EQ(form.edtName->text(), c.Typed);
        } else {
            EXPECT_EQ(QueryTexts(QStringLiteral("SELECT Name FROM Tag WHERE ID = %1").arg(form.TagID())),
                      QStringList{c.Typed.trimmed()});
        }
    }
    // Two tags were added: the awkward name and the long one.
    EXPECT_EQ(QueryInt(QStringLiteral("SELECT COUNT(*) FROM Tag")), tagsBefore + 2);

    TMessageBoxRecorder boxes;
    TNewTagCategoryForm category(FDB, nullptr);
    // The same form is used twice. "drums" is refused because "Drums" exists, so the first
    // recorded box is that refusal, and "Loops" is then accepted.
    EXPECT_FALSE(Confirm(category, QStringLiteral("drums")));
    EXPECT_TRUE(Confirm(category, QStringLiteral("Loops")));
    EXPECT_EQ(boxes.Boxes()[0].Text, QStringLiteral("A tag category with this name already exists."));
    // The new category gets a higher ID than Drums.
    EXPECT_GT(category.TagCategoryID(), drums);

    // Cancel writes nothing.
    WhenModal<TNewTagForm>([](TNewTagForm* form) {
        form->edtName->setText(QStringLiteral("never"));
        form->reject();
    });
    int tagID = -1;
    EXPECT_FALSE(TNewTagForm::Execute(FDB, drums, tagID));
    // Cancel leaves the output variable untouched, and no tag is written.
    EXPECT_EQ(tagID, -1);
    EXPECT_EQ(TagID("never"), -1);
}

TEST_F(DialogsTest, RenamesAllowANewLetterCaseButNoOtherExistingName) {
    const int drums = int(FDB.Tags().AddCategory(QStringLiteral("Drums")).Value());
    FDB.Tags().AddCategory(QStringLiteral("Loops"));
    FDB.Tags().Add(TagCategoryId(drums), QStringLiteral("kick"));
    FDB.Tags().Add(TagCategoryId(drums), QStringLiteral("snare"));
    TMessageBoxRecorder boxes;
    TRenameTagForm tag(FDB, QStringLiteral("kick"), nullptr);
    EXPECT_EQ(tag.edtOriginalName->text(), QStringLiteral("kick"));
    // The original name is shown, but the user cannot edit it.
    EXPECT_FALSE(tag.edtOriginalName->isEnabled());
    // "Snare" matches another tag and is refused. " Kick " differs from "kick" only in letter case
    // and spaces, so it is accepted and returned trimmed.
    EXPECT_FALSE(Confirm(tag, QStringLiteral("Snare")));
    EXPECT_TRUE(Confirm(tag, QStringLiteral(" Kick ")));
    EXPECT_EQ(tag.Name(), QStringLiteral("Kick"));
    TRenameTagCategoryForm category(FDB, QStringLiteral("Drums"), nullptr);
    // Refused in order: "loops", which matches another category, and then an empty name. "DRUMS"
    // only changes the letter case of the category being renamed, so it is accepted.
    EXPECT_FALSE(Confirm(category, QStringLiteral("loops")));
    EXPECT_FALSE(Confirm(category, QString()));
    EXPECT_TRUE(Confirm(category, QStringLiteral("DRUMS")));
    QStringList texts;
    for (const auto& box : boxes.Boxes())
        texts.append(box.Text);
    // The boxes come in the order of the refusals: the tag's, then the two for the category.
    EXPECT_EQ(texts, QStringList({QStringLiteral("A tag with this name already exists."),
                                  QStringLiteral("A tag category with this name already exists."),
                                  QStringLiteral("You must enter a name for this tag category.")}));

    // Groups: any name but an empty one, duplicates included, returned trimmed.
    QString group = QStringLiteral("Fills");
    WhenModal<TGroupForm>([](TGroupForm* form) {
        form->edtName->setText(QStringLiteral("  Fills  "));
        form->accept();
    });
    // The group name is passed in and comes back as the trimmed text that was typed.
    EXPECT_TRUE(TGroupForm::Execute(group));
    EXPECT_EQ(group, QStringLiteral("Fills"));
}

// The last step of a place may hold a "\" itself: the selection stops before it all the same.
TEST_F(DialogsTest, ANewBookmarkSuggestsThePathAndSelectsItsLeadingFolders) {
    // One bookmark already holds shortcut 1, so the new ones get 2 and then 3, matching ++shortcut
    // below.
    FDB.Bookmarks().Add({{}, QStringLiteral("First"), QStringLiteral("Library"), 1});
    const struct {
        QStringList Steps;
        const char* Selected;
        const char* Name;
    } cases[] = {
        {{"Library", "Locations", "/", "samples", "Kicks"},
         "Locations \u203A / \u203A samples \u203A ",
         "My Kicks"},
        {{"Library", "Groups", "AC\\DC"}, "Groups \u203A ", "My AC\\DC"},
    };
    // Starts at 1 so that the first ++shortcut gives 2.
    int shortcut = 1;
    for (const auto& c : cases) {
        const TNavigatorPlace place(c.Steps);
        TNewBookmarkForm form(FDB, place, nullptr);
        form.show();
        // The form is made active and focused, and the event loop runs briefly, before the
        // selection is read.
        QApplication::setActiveWindow(&form);
        form.edtName->setFocus();
        QTest::qWait(20);
        // The selection covers the steps after "Library" except the last, each followed by the
        // separator. Typing therefore replaces the folders and keeps the final caption.
        EXPECT_EQ(form.edtName->selectedText(), QString::fromUtf8(c.Selected));
        // Inserting replaces the selected text, so "Locations › / › samples › Kicks" becomes "My
        // Kicks".
        form.edtName->insert(QStringLiteral("My "));
        form.accept();
        EXPECT_EQ(form.result(), QDialog::Accepted);
        // The newest bookmark has the highest shortcut, so it is the last row.
        EXPECT_EQ(
            Rows("SELECT Name || ' ' || Path || ' ' || ShortcutID FROM Bookmark ORDER BY ShortcutID").last(),
            QStringLiteral("%1 %2 %3").arg(QString::fromUtf8(c.Name), place.StoredText()).arg(++shortcut));
    }
}

// The suggested name is the path as the navigator's captions read it.
TEST_F(DialogsTest, ANewBookmarkIsNamedAfterTheCaptionsOfItsPath) {
    const struct {
        const char* Path;
        const char* Name;
    } cases[] = {
        {"Library\\Tags\\Kit\\Acoustic", "Tags \u203A Kit \u203A Acoustic"},
        {"Library\\Rating\\5 stars", "Rating \u203A 5 stars"},
        {"Library", "Library"},
    };
    for (const auto& c : cases) {
        // The leading "Library" step is left out of the name unless it is the only step.
        TNewBookmarkForm form(FDB, TNavigatorPlace::FromStoredText(QString::fromUtf8(c.Path)), nullptr);
        EXPECT_EQ(form.edtName->text(), QString::fromUtf8(c.Name)) << c.Path;
    }
}

TEST(AddOrRemoveTag, AddOrRemoveIsChosenOnPurposeAndEnterCancels) {
    struct TCase {
        const char* Button;
        bool Result;
        bool IsAdd;
    } const cases[] = {{"btnAdd", true, true}, {"btnRemove", true, false}, {"btnCancel", false, false}};
    for (const TCase& c : cases) {
        WhenModal<TAddOrRemoveTagForm>([&c](TAddOrRemoveTagForm* form) {
            form->findChild<QPushButton*>(QLatin1String(c.Button))->click();
        });
        // The flag starts at the opposite value, so a pass proves that Execute wrote it. On Cancel
        // it is not checked.
        bool isAdd = !c.IsAdd;
        EXPECT_EQ(TAddOrRemoveTagForm::Execute(isAdd), c.Result) << c.Button;
        if (c.Result) {
            EXPECT_EQ(isAdd, c.IsAdd) << c.Button;
        }
    }
    TAddOrRemoveTagForm form;
    // Cancel is the default button, so Enter cancels.
    EXPECT_TRUE(form.btnCancel->isDefault());
}

namespace {

class BookmarkEditorTest : public DialogsTest {
protected:
    // Five bookmarks, B1 to B5, with shortcuts 1 to 5 and their places stored as plain backslash
    // text.
    void SetUp() override {
        DialogsTest::SetUp();
        for (int i = 1; i <= 5; ++i)
            FDB.Bookmarks().Add(
                {{}, QStringLiteral("B%1").arg(i), QStringLiteral("Library\\Place %1").arg(i), i});
    }
    QStringList Stored() {
        return Rows("SELECT ShortcutID || ' ' || Name || ' ' || Path FROM Bookmark ORDER BY ShortcutID");
    }
    static QStringList Names(const TEditBookmarksForm& form) {
        QStringList names;
        for (const TBookmark& bookmark : form.Bookmarks())
            names.append(bookmark.Name);
        return names;
    }
};

} // namespace

// Moving the fifth bookmark to the top gives it Alt+1; the numbers follow the list.
// The bookmarks were stored by an earlier version: OK stores their places anew.
TEST_F(BookmarkEditorTest, OrderRenamesAndDeletionsAreStoredOnOKWithShortcutsInListOrder) {
    // The rename box is replaced by a handler that prefixes "  Top ". The previous handler is put
    // back after the run.
    const TInputQueryHandler previous =
        SetInputQueryHandler([](const QString& title, const QString& prompt, QString& value) {
            EXPECT_EQ(title, QStringLiteral("Rename Bookmark"));
            EXPECT_EQ(prompt, QStringLiteral("Name:"));
            value = QStringLiteral("  Top ") + value;
            return true;
        });
    WhenModal<TEditBookmarksForm>([](TEditBookmarksForm* form) {
        // Row 4 is B5, and four moves bring it to the top. In the list B5, B1, B2, B3, B4, row 2
        // is then B2, which is deleted.
        form->lstBookmarks->setCurrentRow(4);
        for (int i = 0; i < 4; ++i)
            form->actMoveUp->trigger();
        form->actRename->trigger();
        form->lstBookmarks->setCurrentRow(2);
        form->actDelete->trigger();
        form->accept();
    });
    EXPECT_TRUE(TEditBookmarksForm::Execute(FDB, {}));
    SetInputQueryHandler(previous);
    // The expected places are rebuilt from their steps. OK therefore has to store each place again
    // in its current form, not the text it was given.
    const auto place = [](int i) {
        return TNavigatorPlace({QStringLiteral("Library"), QStringLiteral("Place %1").arg(i)}).StoredText();
    };
    // The renamed "  Top B5" is stored trimmed, and the shortcuts are renumbered 1 to 4 in list
    // order.
    EXPECT_EQ(Stored(),
              QStringList({QStringLiteral("1 Top B5 ") + place(5), QStringLiteral("2 B1 ") + place(1),
                           QStringLiteral("3 B3 ") + place(3), QStringLiteral("4 B4 ") + place(4)}));
}

TEST_F(BookmarkEditorTest, TheActionsFollowTheSelectionAndCancelKeepsEverything) {
    const QStringList before = Stored();
    // The predicate treats only places whose caption ends in "2" as still in the navigator.
    TEditBookmarksForm form(
        FDB, [](const TNavigatorPlace& place) { return place.Caption().endsWith(QLatin1Char('2')); });
    // The first row starts selected. It cannot move up, but it can move down.
    EXPECT_EQ(form.edtPath->toolTip(), QStringLiteral("Library\\Place 1"));
    EXPECT_FALSE(form.actMoveUp->isEnabled());
    EXPECT_TRUE(form.actMoveDown->isEnabled());
    form.actDeleteInvalid->trigger(); // only "Place 2" is still in the navigator
    EXPECT_EQ(Names(form), QStringList{QStringLiteral("B2")});
    form.actDelete->trigger();
    EXPECT_TRUE(Names(form).isEmpty());
    // After the list empties, the actions are updated so that every one of them turns off.
    form.UpdateActions();
    for (QAction* action :
         {form.actRename, form.actDelete, form.actMoveUp, form.actMoveDown, form.actDeleteInvalid})
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
    EXPECT_TRUE(form.edtPath->text().isEmpty());
    // Cancelling stores none of the deletions.
    form.reject();
    EXPECT_EQ(Stored(), before);
    // An empty name from the rename box changes nothing.
    const TInputQueryHandler previous =
        SetInputQueryHandler([](const QString&, const QString&, QString& value) {
            value = QStringLiteral("   ");
            return true;
        });
    // An empty predicate is passed here, and only the rename is exercised.
    TEditBookmarksForm again(FDB, {});
    again.actRename->trigger();
    SetInputQueryHandler(previous);
    // A name that is only spaces leaves B1 as it was.
    EXPECT_EQ(Names(again).first(), QStringLiteral("B1"));
}

namespace {

class SamplePropertiesTest : public DialogsTest {
protected:
    // A sample with no channels also gets zero bits, rate and duration, so every such property is
    // unknown. The rating starts at 3 and the comment at "old".
    qint64 Sample(int channels, double tempo, int numerator, int denominator) {
        TTestSample sample;
        sample.Name = QStringLiteral("Kick & Snare");
        sample.Channels = channels;
        sample.BitsPerSample = channels ? 24 : 0;
        sample.SampleRate = channels ? 44100 : 0;
        sample.Duration = channels ? 1500 : 0;
        sample.Tempo = tempo;
        sample.TimeSigNumerator = numerator;
        sample.TimeSigDenominator = denominator;
        sample.Rating = 3;
        sample.Comment = QStringLiteral("old");
        return AddSample(sample);
    }
    static QString Shown(const TSamplePropertiesForm& form, const char* label) {
        return form.findChild<QLabel*>(QLatin1String(label))->text();
    }
};

} // namespace

// An unknown value is shown as "---". A tempo of 0, or a numerator of 0, counts as unknown even
// when the denominator is set.
TEST_F(SamplePropertiesTest, UnknownPropertiesShowDashesAndKnownOnesTheirFormat) {
    struct TCase {
        int Channels;
        double Tempo;
        int Numerator, Denominator;
        const char* Channel;
        const char* TempoText;
        const char* Meter;
    } const cases[] = {
        {0, 0, 0, 0, "---", "---", "---"},
        {2, 0, 4, 4, "Stereo", "---", "4/4"},
        {1, 120, 0, 4, "Mono", "120 bpm", "---"},
    };
    for (const TCase& c : cases) {
        const qint64 id = Sample(c.Channels, c.Tempo, c.Numerator, c.Denominator);
        TSamplePropertiesForm form(FDB, *FDB.Samples().Data(SampleId(id)));
        EXPECT_EQ(Shown(form, "lblName"), QStringLiteral("Kick & Snare"));
        EXPECT_EQ(Shown(form, "lblChannels"), QLatin1String(c.Channel));
        EXPECT_EQ(Shown(form, "lblTempo"), QLatin1String(c.TempoText));
        EXPECT_EQ(Shown(form, "lblTimeSignature"), QLatin1String(c.Meter));
        if (!c.Channels) {
            for (const char* label : {"lblBitsPerSample", "lblSampleRate", "lblDuration", "lblRootNote"})
                EXPECT_EQ(Shown(form, label), QStringLiteral("---")) << label;
        }
        // The rating combo's index equals the rating, so a rating of 3 selects index 3.
        EXPECT_EQ(form.cbRating->currentIndex(), 3);
    }
}

// A library that can only be read shows a sample's properties, with its editors
// off and saying why, and OK writes nothing (nor raises the failure of a write).
TEST_F(SamplePropertiesTest, ALibraryThatCanOnlyBeReadShowsThePropertiesAndWritesNothing) {
    const qint64 id = Sample(2, 0, 0, 0);
    // The library is made read-only with a reason. The editors' tooltips repeat that reason after
    // a fixed lead-in.
    FDB.SetReadOnly(QStringLiteral("database is locked"));
    TMessageBoxRecorder boxes;
    WhenModal<TSamplePropertiesForm>([](TSamplePropertiesForm* form) {
        for (QWidget* editor :
             std::initializer_list<QWidget*>{form->cbRating, form->edtComment, form->lstTags}) {
            EXPECT_FALSE(editor->isEnabled()) << editor->metaObject()->className();
            EXPECT_EQ(editor->toolTip(), QStringLiteral("The library can only be read: database is locked"));
        }
        // The rating is changed and OK is pressed anyway. Execute still returns false, the rating
        // stays 3, and no box reports a failed write.
        form->cbRating->setCurrentIndex(5);
        form->accept();
    });
    EXPECT_FALSE(TSamplePropertiesForm::Execute(FDB, id));
    EXPECT_EQ(FDB.Samples().Data(SampleId(id))->Rating, 3);
    EXPECT_TRUE(boxes.Boxes().isEmpty());
}

TEST_F(SamplePropertiesTest, TagsRatingAndCommentAreWrittenOnOKOnly) {
    const int genre = int(FDB.Tags().AddCategory(QStringLiteral("Genre")).Value());
    const int type = int(FDB.Tags().AddCategory(QStringLiteral("Type")).Value());
    FDB.Tags().Add(TagCategoryId(genre), QStringLiteral("House"));
    FDB.Tags().Add(TagCategoryId(type), QStringLiteral("Kick"));
    FDB.Tags().Add(TagCategoryId(type), QStringLiteral("Snare"));
    FDB.Tags().Add(TagCategoryId(type), QStringLiteral("Toggled"));
    const qint64 id = Sample(2, 0, 0, 0);
    FDB.Tags().AddSampleTag(SampleId(id), TagId(TagID("Snare")));
    // Tags are listed indented by four spaces under their category, so each item is found by that
    // exact text.
    const auto check = [](TSamplePropertiesForm* form, const char* tag, Qt::CheckState state) {
        form->lstTags->findItems(QStringLiteral("    ") + QLatin1String(tag), Qt::MatchExactly)
            .first()
            ->setCheckState(state);
    };
    WhenModal<TSamplePropertiesForm>([&check](TSamplePropertiesForm* form) {
        // At the start, only Snare is checked.
        EXPECT_EQ(form->TagSummaryText(), QStringLiteral("<b>Type</b>: Snare"));
        check(form, "House", Qt::Checked);
        check(form, "Kick", Qt::Checked);
        check(form, "Toggled", Qt::Checked);
        // Checking and then unchecking Toggled leaves it out of the summary.
        check(form, "Toggled", Qt::Unchecked);
        // The summary groups the checked tags under their bold category names.
        EXPECT_EQ(form->lblTags->text(), QStringLiteral("<b>Genre</b>: House <b>Type</b>: Kick, Snare"));
        form->cbRating->setCurrentIndex(5);
        form->edtComment->setText(QStringLiteral("   "));
        // Cancel writes nothing: one tag link and rating 3 remain.
        form->reject();
    });
    EXPECT_FALSE(TSamplePropertiesForm::Execute(FDB, id));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM SampleTag"), QStringList{QStringLiteral("1")});
    EXPECT_EQ(FDB.Samples().Data(SampleId(id))->Rating, 3);

    // The form reloads from the library, so Kick is unchecked again. After OK, House is the only
    // tag left.
    WhenModal<TSamplePropertiesForm>([&check](TSamplePropertiesForm* form) {
        check(form, "House", Qt::Checked);
        check(form, "Snare", Qt::Unchecked);
        form->cbRating->setCurrentIndex(5);
        form->edtComment->setText(QStringLiteral("   "));
        form->accept();
    });
    EXPECT_TRUE(TSamplePropertiesForm::Execute(FDB, id));
    EXPECT_EQ(Rows("SELECT T.Name FROM SampleTag S, Tag T WHERE S.TagID = T.ID"),
              QStringList{QStringLiteral("House")});
    EXPECT_EQ(FDB.Samples().Data(SampleId(id))->Rating, 5); // the cache was refreshed
    // A comment of only spaces is stored empty.
    EXPECT_EQ(FDB.Samples().Data(SampleId(id))->Comment, QString());
}

TEST_F(SamplePropertiesTest, ASampleNoLongerInTheLibraryIsToldInsteadOfShown) {
    TMessageBoxRecorder boxes;
    // No sample has this ID, so one error box is shown instead of the form.
    EXPECT_FALSE(TSamplePropertiesForm::Execute(FDB, 4242));
    ASSERT_EQ(boxes.Boxes().size(), 1);
    EXPECT_EQ(boxes.Boxes()[0].Kind, TMessageBoxKind::Error);
}

// The Analysis page shows each value with where it comes from; what the user
// picks is stored as their correction on OK, and giving the values back to
// the file and the analysis removes it.
TEST_F(SamplePropertiesTest, TheAnalysisPageShowsSourcesAndStoresTheUsersCorrections) {
    ApplyLibraryFixUps(FDB);
    const SampleId id(Sample(2, 120, 4, 4));
    TStoredAnalysis analysis;
    analysis.Sample = id;
    analysis.Version = 1;
    // The file already gives a tempo of 120, and the form shows that value as "(file)", not the
    // analysed 60.
    analysis.Tempo = 60;
    analysis.KeyIndex = 21;
    analysis.Category = QStringLiteral("snare");
    analysis.Loudness = -12.34;
    analysis.LoudnessIsShort = true;
    analysis.Analysed = QDateTime::currentDateTime();
    FDB.Analyses().Write({analysis});
    // The sample's cached data is dropped, so it is read again with the analysis just written.
    FDB.Samples().ClearCacheFor(id);
    const auto shown = [](TSamplePropertiesForm* form) {
        const TAnalysisPropertiesPage& page = *form->pgAnalysis;
        return QStringList{page.edtTempo->text(),           page.lblTempoSource->text(),
                           page.cbbKey->currentText(),      page.lblKeySource->text(),
                           page.cbbCategory->currentText(), page.lblCategorySource->text()};
    };
    WhenModal<TSamplePropertiesForm>([&](TSamplePropertiesForm* form) {
        EXPECT_EQ(shown(form),
                  QStringList({"120.00 bpm", "(file)", "A minor", "(detected)", "Snare", "(detected)"}));
        // The loudness is shown with one decimal, -12.34 as -12.3. The short flag adds the note
        // about the length.
        EXPECT_EQ(form->pgAnalysis->lblLoudness->text(),
                  QStringLiteral("-12.3 LUFS (over its whole length, shorter than 0.4 s)"));
        // A change that is cancelled leaves no correction.
        form->pgAnalysis->cbbCategory->setCurrentText(QStringLiteral("Clap"));
        form->reject();
    });
    EXPECT_FALSE(TSamplePropertiesForm::Execute(FDB, id.Value()));
    EXPECT_TRUE(FDB.Corrections().Of(id).IsEmpty());

    WhenModal<TSamplePropertiesForm>([&](TSamplePropertiesForm* form) {
        form->pgAnalysis->cbbCategory->setCurrentText(QStringLiteral("Clap"));
        form->pgAnalysis->cbbKey->setCurrentText(QStringLiteral("C major"));
        EXPECT_EQ(shown(form),
                  QStringList({"120.00 bpm", "(file)", "C major", "(yours)", "Clap", "(yours)"}));
        form->accept();
    });
    EXPECT_TRUE(TSamplePropertiesForm::Execute(FDB, id.Value()));
    // The stored correction holds the category in lower case, and the sample's data follows it.
    EXPECT_EQ(FDB.Corrections().Of(id), (TSampleCorrection{{}, 0, QStringLiteral("clap")}));
    EXPECT_EQ(FDB.Samples().Data(id)->Category, QStringLiteral("clap"));

    WhenModal<TSamplePropertiesForm>([&](TSamplePropertiesForm* form) {
        EXPECT_EQ(shown(form),
                  QStringList({"120.00 bpm", "(file)", "C major", "(yours)", "Clap", "(yours)"}));
        // Taking back the found values shows the file's and the analysis's sources again. OK then
        // removes the correction row entirely, and the category returns to "snare".
        form->pgAnalysis->btnUseFoundValues->click();
        EXPECT_EQ(shown(form),
                  QStringList({"120.00 bpm", "(file)", "A minor", "(detected)", "Snare", "(detected)"}));
        form->accept();
    });
    EXPECT_TRUE(TSamplePropertiesForm::Execute(FDB, id.Value()));
    EXPECT_EQ(QueryInt(QStringLiteral("SELECT COUNT(*) FROM SampleCorrection")), 0);
    EXPECT_EQ(FDB.Samples().Data(id)->Category, QStringLiteral("snare"));
}
