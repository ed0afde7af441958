/*
 * Tests the keep boxes of the duplicate-groups model. Groups are the top-level rows and their
 * files are child rows, and GroupOf maps either kind of index to its group number. The test loads
 * two groups built by a helper, changes the kept file through setData on the check-state role, and
 * reads back each row's check state, relation text, bold font and path tooltip, along with the
 * group caption.
 */
#include "duplicates/ui/DuplicateGroupsModel.h"

#include <QFont>
#include <gtest/gtest.h>

namespace {

using TListedGroup = TDuplicateGroupsModel::TListedGroup;

// Each row gets the name, a path of "/s/" plus the name, and the same-audio relation. Keep is left
// at the group's default, which the caption "keeping a.wav" shows to be the first row.
TListedGroup GroupOf(std::initializer_list<const char*> names) {
    TListedGroup group;
    for (const char* name : names) {
        TDuplicateRow row;
        row.Name = QString::fromLatin1(name);
        row.Path = QStringLiteral("/s/") + row.Name;
        row.Relation = TDuplicateRelation::SameAudio;
        group.Rows.push_back(row);
    }
    return group;
}

// The keep boxes of a group work as radio buttons: checking a file keeps it and
// clears the one kept before, with the caption, the relation and the bold name
// following; the file kept cannot be unchecked, and other groups stay as they were.
TEST(DuplicateGroupsModelTest, KeepBoxesWorkAsRadioButtonsWithinTheirGroup) {
    TDuplicateGroupsModel model;
    model.SetGroups({GroupOf({"a.wav", "b.wav", "c.wav"}), GroupOf({"d.wav", "e.wav"})});
    ASSERT_EQ(model.rowCount(), 2);
    const QModelIndex first = model.index(0, 0), second = model.index(1, 0);
    ASSERT_EQ(model.rowCount(first), 3);
    ASSERT_EQ(model.rowCount(second), 2);
    // Gives the index of a file row under a group. It uses the name column unless another is asked
    // for, because that column carries the check box, the font and the path tooltip.
    const auto file = [&](const QModelIndex& group, int row, int column = TDuplicateGroupsModel::colName) {
        return model.index(row, column, group);
    };
    EXPECT_EQ(model.parent(file(second, 1)), second);
    EXPECT_EQ(TDuplicateGroupsModel::GroupOf(file(second, 1)), 1);
    EXPECT_EQ(TDuplicateGroupsModel::GroupOf(first), 0);
    EXPECT_EQ(first.data().toString(), QStringLiteral("3 files, keeping a.wav"));

    // Checking row 2 moves the keep from a.wav to c.wav. The caption and its tooltip are built
    // from the newly kept name.
    EXPECT_TRUE(model.setData(file(first, 2), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(first.data().toString(), QStringLiteral("3 files, keeping c.wav"));
    EXPECT_EQ(first.data(Qt::ToolTipRole).toString(), QStringLiteral("3 files, keeping c.wav"));
    for (int row = 0; row < 3; ++row) {
        const bool kept = row == 2;
        SCOPED_TRACE(row);
        EXPECT_EQ(file(first, row).data(Qt::CheckStateRole).value<Qt::CheckState>(),
                  kept ? Qt::Checked : Qt::Unchecked);
        EXPECT_EQ(file(first, row, TDuplicateGroupsModel::colRelation).data().toString(),
                  kept ? QStringLiteral("kept") : QStringLiteral("same audio"));
        EXPECT_EQ(file(first, row).data(Qt::FontRole).value<QFont>().bold(), kept);
    }
    EXPECT_EQ(file(first, 2).data(Qt::ToolTipRole).toString(), QStringLiteral("/s/c.wav"));

    // Unchecking the kept file is refused: setData returns false and the check stays on. A group's
    // keep can only move by checking another file.
    EXPECT_FALSE(model.setData(file(first, 2), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(file(first, 2).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
    // The second group's Keep index is still 0, so a check in the first group did not reach it.
    EXPECT_EQ(model.Groups()[1].Keep, 0u);
    EXPECT_EQ(second.data().toString(), QStringLiteral("2 files, keeping d.wav"));
}

} // namespace
