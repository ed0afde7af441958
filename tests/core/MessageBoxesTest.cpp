/*
 * Tests the message box functions through TMessageBoxRecorder. While it lives, the recorder takes
 * the place of the handler, records each box's kind and text, and answers yes/no questions from
 * its list of answers in order.
 */
#include "core/MessageBoxes.h"

#include "support/MessageBoxRecorder.h"

#include <gtest/gtest.h>

TEST(MessageBoxes, EveryBoxReachesTheHandlerWithItsKindAndText) {
    TMessageBoxRecorder recorder({true, false, true});
    ShowInfo(QStringLiteral("info"));
    ShowWarningFmt(QStringLiteral("%d warnings"), {2});
    ShowErrorFmt(QStringLiteral("error in %s"), {QStringLiteral("file")});
    EXPECT_TRUE(AskYesNo(QStringLiteral("first?")));
    EXPECT_FALSE(AskYesNoDefaultNo(QStringLiteral("second?")));
    EXPECT_TRUE(AskYesNoDefaultNo(QStringLiteral("third?")));
    // The three given answers are used up, so this fourth question gets no.
    EXPECT_FALSE(AskYesNo(QStringLiteral("script ran out")));

    const QList<TMessageBoxRecorder::TBox>& boxes = recorder.Boxes();
    ASSERT_EQ(boxes.size(), 7);
    const TMessageBoxKind kinds[] = {TMessageBoxKind::Info,           TMessageBoxKind::Warning,
                                     TMessageBoxKind::Error,          TMessageBoxKind::YesNo,
                                     TMessageBoxKind::YesNoDefaultNo, TMessageBoxKind::YesNoDefaultNo,
                                     TMessageBoxKind::YesNo};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(boxes[i].Kind, kinds[i]) << i;
    EXPECT_EQ(boxes[1].Text, QStringLiteral("2 warnings"));
    EXPECT_EQ(boxes[2].Text, QStringLiteral("error in file"));
}

TEST(MessageBoxes, RecordersNestAndRestoreThePreviousHandler) {
    TMessageBoxRecorder outer;
    {
        // The inner recorder takes every box while it exists and, when destroyed, hands the
        // handler back to the outer one.
        TMessageBoxRecorder inner;
        ShowInfo(QStringLiteral("inner"));
        EXPECT_EQ(inner.Boxes().size(), 1);
    }
    ShowInfo(QStringLiteral("outer"));
    ASSERT_EQ(outer.Boxes().size(), 1);
    EXPECT_EQ(outer.Boxes()[0].Text, QStringLiteral("outer"));
}
