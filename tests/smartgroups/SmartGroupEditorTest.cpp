/*
 * Tests for the smart group editor: each test drives the form or a lone rule frame through its
 * widgets the way a user would, then checks the message boxes raised, the values stored and the
 * group that results. GroupOf builds a group without the editor, and Describe turns a group into
 * lines of text, so that a group that went through the editor can be compared with one that did
 * not. In tests that use Execute, WhenModal is set up first so that its callback can work the
 * modal form and close it with accept or reject.
 */
#include "db/LibraryFixture.h"
#include "smartgroups/RuleEditing.h"
#include "smartgroups/SmartGroup.h"
#include "smartgroups/ui/SmartGroupForm.h"
#include "smartgroups/ui/SmartGroupRuleFrame.h"
#include "support/MessageBoxRecorder.h"
#include "support/ModalDriver.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// One rule in the form the group stores it, values as UTF-8 text; an empty string stands for a
// value the comparison does not use.
struct TStoredRule {
    TRuleItem Item;
    TRuleComparison Comparison;
    const char* Value1;
    const char* Value2;
};

// Builds the expected group directly through AddRule, so the round trip has a reference that owes
// nothing to the form.
TSmartGroup GroupOf(const QString& name, TComparisonType type, std::initializer_list<TStoredRule> rules) {
    TSmartGroup group;
    group.SetName(name);
    group.SetComparisonType(type);
    for (const TStoredRule& rule : rules)
        group.AddRule(rule.Item, rule.Comparison, QString::fromUtf8(rule.Value1),
                      QString::fromUtf8(rule.Value2));
    return group;
}

// Rules become "item comparison [value1] [value2]", with enums as numbers; the brackets keep empty
// values and trailing spaces visible, so a range of 2 to 4 reads "… [2] [4]" and a value-less rule
// reads "… [] []".
QStringList Describe(const TSmartGroup& group) {
    QStringList lines{group.Name(), QString::number(int(group.ComparisonType()))};
    for (int i = 0; i < group.RuleCount(); ++i) {
        const TSmartGroupRule* rule = group.GetRule(i);
        lines.append(QStringLiteral("%1 %2 [%3] [%4]")
                         .arg(int(rule->Item()))
                         .arg(int(rule->Comparison()))
                         .arg(rule->Value1(), rule->Value2()));
    }
    return lines;
}

} // namespace

TEST(SmartGroupEditor, ANewGroupStartsWithOneEmptyNameRuleAndNeedsANameAndAValidRule) {
    TSmartGroup group;
    TSmartGroupForm form(group);
    ASSERT_EQ(form.Rules().size(), 1);
    TSmartGroupRuleFrame* rule = form.Rules()[0];
    EXPECT_EQ(rule->cbbColumn->currentText(), QStringLiteral("Name"));
    EXPECT_EQ(rule->cbbComparison->currentText(), QStringLiteral("is"));
    EXPECT_TRUE(rule->edtStrValue->isVisibleTo(rule));
    EXPECT_TRUE(rule->IsEmpty());

    // Set up before the first accept so that both refusals are recorded; a name of spaces counts
    // as no name, and the untouched row is not a valid rule.
    TMessageBoxRecorder boxes;
    form.edtName->setText(QStringLiteral("   "));
    form.accept();
    form.edtName->setText(QStringLiteral("Kicks"));
    form.accept();
    ASSERT_EQ(boxes.Boxes().size(), 2);
    EXPECT_EQ(boxes.Boxes()[0].Text, QStringLiteral("You must enter a name for this Smart Group."));
    EXPECT_EQ(boxes.Boxes()[1].Text, QStringLiteral("You need at least one valid rule for a Smart Group."));
    EXPECT_NE(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.edtName->text(), QStringLiteral("Kicks")); // the user's text stays
    // A refused accept writes nothing to the group.
    EXPECT_EQ(group.RuleCount(), 0);
}

// The comparison list follows the column and keeps the comparison when it can;
// the value editors follow both.
TEST(SmartGroupEditor, ColumnAndComparisonChooseTheEditors) {
    TSmartGroupRuleFrame rule;
    const auto visible = [&rule](QWidget* editor) { return editor->isVisibleTo(&rule); };
    // Choosing Rating picks "is" and the rating combo starts at None; the range comparison adds a
    // second combo that starts at 5 stars.
    rule.cbbColumn->setCurrentText(QStringLiteral("Rating"));
    EXPECT_EQ(rule.cbbComparison->currentText(), QStringLiteral("is"));
    EXPECT_TRUE(visible(rule.cbbRatingValue1));
    EXPECT_EQ(rule.cbbRatingValue1->currentText(), QStringLiteral("None"));
    rule.cbbComparison->setCurrentText(QStringLiteral("is in the range"));
    EXPECT_TRUE(visible(rule.cbbRatingValue2) && visible(rule.lblBetween));
    EXPECT_EQ(rule.cbbRatingValue2->currentText(), QStringLiteral("5 stars"));

    // A date column starts on a count of days, limited to 1 to 9999, with one editor.
    rule.cbbColumn->setCurrentText(QStringLiteral("Added date/time"));
    EXPECT_EQ(rule.cbbComparison->currentText(), QStringLiteral("is in the last n days"));
    EXPECT_TRUE(visible(rule.edtIntValue1));
    EXPECT_FALSE(visible(rule.edtIntValue2));
    EXPECT_EQ(rule.edtIntValue1->minimum(), 1);
    EXPECT_EQ(rule.edtIntValue1->maximum(), 9999);

    // A true/false column offers two comparisons and hides every value editor.
    rule.cbbColumn->setCurrentText(QStringLiteral("Can preview"));
    EXPECT_EQ(rule.cbbComparison->count(), 2);
    for (QWidget* editor :
         std::initializer_list<QWidget*>{rule.edtStrValue, rule.edtIntValue1, rule.cbbRatingValue1})
        EXPECT_FALSE(visible(editor));
    EXPECT_FALSE(rule.IsEmpty()); // "is true" needs no value

    // Only what a user may pick: file type, group and tag rules come from the navigator.
    for (const char* hidden : {"File type", "Group ID", "Tag ID"})
        EXPECT_EQ(rule.cbbColumn->findText(QLatin1String(hidden)), -1) << hidden;
    // The column list holds exactly the editable items, no more.
    EXPECT_EQ(rule.cbbColumn->count(), EditableRuleItems().size());
}

// Keys, notes and categories are picked by name and stored as the library
// keeps them; loudness takes levels below zero and no "is".
TEST(SmartGroupEditor, AnalysisItemsOfferTheirValuesByName) {
    TSmartGroupRuleFrame rule;
    const auto visible = [&rule](QWidget* editor) { return editor->isVisibleTo(&rule); };
    rule.cbbColumn->setCurrentText(QStringLiteral("Category"));
    EXPECT_EQ(rule.cbbComparison->count(), 2);
    EXPECT_TRUE(visible(rule.cbbChoiceValue));
    EXPECT_FALSE(visible(rule.edtStrValue) || visible(rule.edtIntValue1) || visible(rule.cbbRatingValue1));
    // Ten categories; the shown name "Hi-hat" is stored as "hihat", and changing the comparison
    // keeps it.
    EXPECT_EQ(rule.cbbChoiceValue->count(), 10);
    rule.cbbChoiceValue->setCurrentText(QStringLiteral("Hi-hat"));
    EXPECT_EQ(rule.Value1(), QStringLiteral("hihat"));
    rule.cbbComparison->setCurrentText(QStringLiteral("is not")); // the value stays
    EXPECT_EQ(rule.Value1(), QStringLiteral("hihat"));

    // SetValue1 takes the stored number and selects its name: "21" shows "A minor" among 24 keys,
    // and a root note of "1" shows "C#".
    rule.SetItem(riKey);
    rule.SetValue1(QStringLiteral("21"));
    EXPECT_EQ(rule.cbbChoiceValue->currentText(), QStringLiteral("A minor"));
    EXPECT_EQ(rule.cbbChoiceValue->count(), 24);
    rule.SetItem(riRootNote);
    rule.SetValue1(QStringLiteral("1"));
    EXPECT_EQ(rule.cbbChoiceValue->currentText(), QStringLiteral("C#"));

    // Loudness drops "is" and uses the number editor, bounded from -70 to 0, stored as signed
    // text.
    rule.SetItem(riLoudness);
    EXPECT_EQ(rule.cbbComparison->findText(QStringLiteral("is")), -1);
    EXPECT_TRUE(visible(rule.edtIntValue1));
    EXPECT_FALSE(visible(rule.cbbChoiceValue));
    EXPECT_EQ(rule.edtIntValue1->minimum(), -70);
    EXPECT_EQ(rule.edtIntValue1->maximum(), 0);
    rule.edtIntValue1->setValue(-20);
    EXPECT_EQ(rule.Value1(), QStringLiteral("-20"));
}

// Stored units and shown units: milliseconds as seconds, bytes as KB, and
// values beyond 32 bits (file sizes) kept whole.
TEST(SmartGroupEditor, ValuesAreShownInTheirUnitsAndStoredInTheLibrarys) {
    // Typed values are in shown units: 2 seconds store as 2000 ms, 1 KB as 1024 bytes, and 5242880
    // KB as 5368709120 bytes, which needs more than 32 bits; a rating left untouched stores "0".
    struct TCase {
        TRuleItem Item;
        TRuleComparison Comparison;
        const char* Typed;
        const char* Stored;
    } const cases[] = {
        {riDuration, rcIsGreaterThan, "2", "2000"},
        {riFileSize, rcIsLessThan, "1", "1024"},
        {riFileSize, rcIsGreaterThan, "5242880", "5368709120"}, // 5 GB
        {riTempo, rcIs, "120", "120"},
        {riRating, rcIs, "", "0"},
    };
    for (const TCase& c : cases) {
        TSmartGroupRuleFrame rule;
        rule.SetItem(c.Item);
        rule.SetComparison(c.Comparison);
        // An empty Typed leaves the editor at its default.
        if (*c.Typed)
            rule.edtIntValue1->setValue(QString::fromLatin1(c.Typed).toInt());
        EXPECT_EQ(rule.Value1(), QLatin1String(c.Stored)) << c.Stored;
    }
    // The other way, bytes become whole KB: 1536 bytes show as 1.
    TSmartGroupRuleFrame fileSize;
    fileSize.SetItem(riFileSize);
    fileSize.SetComparison(rcIs);
    fileSize.SetValue1(QStringLiteral("1536"));
    EXPECT_EQ(fileSize.edtIntValue1->value(), 1);
}

TEST(SmartGroupEditor, TenRulesAtMostAndNeverNone) {
    TSmartGroup group;
    TSmartGroupForm form(group);
    TMessageBoxRecorder boxes;
    // Deleting the only row is refused with the first box; rows are then added up to MaxRules, and
    // one more gives nullptr and the second box.
    form.Rules()[0]->btnDeleteRule->click();
    while (form.Rules().size() < TSmartGroupForm::MaxRules)
        ASSERT_NE(form.AddRuleFrame(), nullptr);
    EXPECT_EQ(form.AddRuleFrame(), nullptr);
    EXPECT_EQ(form.Rules().size(), 10);
    ASSERT_EQ(boxes.Boxes().size(), 2);
    EXPECT_EQ(boxes.Boxes()[0].Text, QStringLiteral("You cannot delete the only rule in a Smart Group."));
    EXPECT_EQ(boxes.Boxes()[1].Text, QStringLiteral("You cannot have more than 10 rules in a Smart Group."));
    // Below the limit, a delete goes through: ten rows become nine.
    form.Rules()[3]->btnDeleteRule->click();
    EXPECT_EQ(form.Rules().size(), 9);
}

// What the user sees is exactly what the group holds: a stored group comes back
// unchanged through the editor; Cancel changes nothing; empty rows are dropped.
TEST(SmartGroupEditor, AGroupRoundTripsThroughTheEditor) {
    // The stored group carries quotes, percent and underscore, non-ASCII text, a size beyond 32
    // bits and value-less comparisons, so each must pass through the editor unchanged; makeStored
    // is called twice so the expected group and the edited one are separate objects.
    const auto makeStored = [] {
        return GroupOf(QStringLiteral("Big 'loops' 50%_off"), ctOr,
                       {{riName, rcContains, "lo'op%", ""},
                        {riFileSize, rcIsInTheRange, "1048576", "5368709120"},
                        {riDuration, rcIsLessThanOrEqual, "30000", ""},
                        {riRating, rcIsInTheRange, "2", "4"},
                        {riAddedDateTime, rcIsNotInTheLastWeeks, "3", ""},
                        {riLastPreviewDateTime, rcIsDuringThisSession, "", ""},
                        {riCanPlay, rcIsFalse, "", ""},
                        {riPath, rcStartsWith, "/samples/Ärger/", ""}});
    };
    const TSmartGroup stored = makeStored();
    TSmartGroup group = makeStored();
    WhenModal<TSmartGroupForm>([](TSmartGroupForm* form) {
        // The extra empty row must not reach the group.
        form->AddRuleFrame(); // an empty row is dropped on OK
        form->accept();
    });
    ASSERT_TRUE(TSmartGroupForm::Execute(group));
    EXPECT_EQ(Describe(group), Describe(stored));

    // Edits followed by Cancel leave the group exactly as stored.
    WhenModal<TSmartGroupForm>([](TSmartGroupForm* form) {
        form->edtName->setText(QStringLiteral("changed"));
        form->Rules()[0]->cbbColumn->setCurrentText(QStringLiteral("Comment"));
        form->reject();
    });
    EXPECT_FALSE(TSmartGroupForm::Execute(group));
    EXPECT_EQ(Describe(group), Describe(stored));
}

namespace {

class SmartGroupEditorOnALibrary : public TLibraryTest {};

} // namespace

// A group made the way a user makes it, through the rows' controls, selects the
// same samples as the condition written by hand.
TEST_F(SmartGroupEditorOnALibrary, SelectsWhatTheHandWrittenConditionSelects) {
    // Only "Kick long" should match: "Kick short" fails on size and rating, "Snare" on name, and
    // "Pad", though big, on name and rating.
    struct TRow {
        const char* Name;
        int Rating;
        int DurationMs;
        qint64 Size;
    } const rows[] = {{"Kick long", 5, 4000, 3'000'000'000LL},
                      {"Kick short", 2, 500, 1000},
                      {"Snare", 4, 2500, 2'000'000},
                      {"Pad", 0, 9000, 6'000'000'000LL}};
    for (const TRow& row : rows) {
        TTestSample sample;
        sample.Name = QLatin1String(row.Name);
        sample.Rating = row.Rating;
        sample.Duration = row.DurationMs;
        sample.FileSize = row.Size;
        AddSample(sample);
    }
    TSmartGroup group;
    WhenModal<TSmartGroupForm>([](TSmartGroupForm* form) {
        form->edtName->setText(QStringLiteral("Long or big kicks"));
        // "all" joins the rules with AND, as in the hand-written condition.
        form->cbbComparisonType->setCurrentText(QStringLiteral("all"));
        TSmartGroupRuleFrame* name = form->Rules()[0];
        name->cbbComparison->setCurrentText(QStringLiteral("starts with"));
        name->edtStrValue->setText(QStringLiteral("kick"));
        TSmartGroupRuleFrame* size = form->AddRuleFrame();
        size->cbbColumn->setCurrentText(QStringLiteral("File size (KB)"));
        size->cbbComparison->setCurrentText(QStringLiteral("is greater than"));
        // 2,500,000 KB times 1024 is 2,560,000,000 bytes, the figure in the hand-written query.
        size->edtIntValue1->setValue(2'500'000); // about 2.4 GB, beyond 32 bits in bytes
        TSmartGroupRuleFrame* rating = form->AddRuleFrame();
        rating->cbbColumn->setCurrentText(QStringLiteral("Rating"));
        rating->cbbComparison->setCurrentText(QStringLiteral("is in the range"));
        // Only the lower bound is set; the upper bound keeps its default of 5 stars, giving
        // BETWEEN 4 AND 5.
        rating->cbbRatingValue1->setCurrentText(QStringLiteral("4 stars"));
        form->accept();
    });
    ASSERT_TRUE(TSmartGroupForm::Execute(group));
    const QStringList byEditor =
        QueryTexts(QStringLiteral("SELECT Name FROM SampleView WHERE ") + group.AsWhereClause());
    const QStringList byHand =
        QueryTexts(QStringLiteral("SELECT Name FROM SampleView WHERE Name LIKE 'kick%' AND FileSize > "
                                  "2560000000 AND Rating BETWEEN 4 AND 5"));
    // Both queries must agree, and the second check keeps the test from passing when both select
    // nothing.
    EXPECT_EQ(byEditor, byHand);
    EXPECT_EQ(byEditor, QStringList{QStringLiteral("Kick long")});
}
