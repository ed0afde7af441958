/*
 * Checks that ShowQtMessageBox shows a real modal box with the expected icon, buttons, default
 * button, text and title for each kind, and that it returns the answer of the button pressed. A
 * zero-delay timer is queued before each blocking call and runs inside the box's own event loop.
 * It records what the active modal box offers, then clicks a chosen button, so no person is needed
 * to close the box.
 */
#include "widgets/MessageBoxHandler.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// What the box showed, copied while it was open so the checks can run after it has closed.
struct TSeenBox {
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QString Text;
    QString Title;
    QMessageBox::StandardButtons Buttons;
    QMessageBox::StandardButton Default = QMessageBox::NoButton;
};

// Shows the real box, notes what it offers and presses the given button.
TSeenBox ShowAndPress(TMessageBoxKind kind, QMessageBox::StandardButton press, bool* answer) {
    TSeenBox seen;
    // The timer can only fire once an event loop runs, and the first one to run is the modal box's
    // own. The by-reference captures stay valid because ShowQtMessageBox does not return until the
    // box is closed.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // With no modal box active, nothing is recorded and seen keeps its defaults, so every
        // check on it fails.
        if (!box)
            return;
        seen = {box->icon(), box->text(), box->windowTitle(), box->standardButtons(),
                box->standardButton(box->defaultButton())};
        // Clicking the box's button for the requested standard value closes the box and gives
        // ShowQtMessageBox its answer.
        box->button(press)->click();
    });
    *answer = ShowQtMessageBox(kind, QStringLiteral("Question text"));
    return seen;
}

} // namespace

// For the two question kinds the button pressed is not the default one: YesNo presses No and
// expects false, YesNoDefaultNo presses Yes and expects true. This shows the answer follows the
// button clicked, not the default.
TEST(QtMessageBoxes, ShowIconButtonsAndDefaultOfEachKind) {
    struct TCase {
        TMessageBoxKind Kind;
        QMessageBox::Icon Icon;
        QMessageBox::StandardButtons Buttons;
        QMessageBox::StandardButton Default;
        QMessageBox::StandardButton Press;
        bool Answer;
    } cases[] = {
        {TMessageBoxKind::Info, QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok,
         true},
        {TMessageBoxKind::Warning, QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok,
         true},
        {TMessageBoxKind::Error, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok,
         true},
        {TMessageBoxKind::YesNo, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes,
         QMessageBox::No, false},
        {TMessageBoxKind::YesNoDefaultNo, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
         QMessageBox::No, QMessageBox::Yes, true},
    };
    for (const TCase& c : cases) {
        // Starting from the opposite of the expected answer makes a call that never writes it fail
        // the check.
        bool answer = !c.Answer;
        const TSeenBox seen = ShowAndPress(c.Kind, c.Press, &answer);
        EXPECT_EQ(seen.Icon, c.Icon);
        EXPECT_EQ(seen.Buttons, c.Buttons);
        EXPECT_EQ(seen.Default, c.Default);
        EXPECT_EQ(seen.Text, QStringLiteral("Question text"));
        EXPECT_EQ(seen.Title, QStringLiteral("Crateon"));
        EXPECT_EQ(answer, c.Answer);
    }
}
