/*
 * Shows a message box for each message kind: the two question kinds get Yes and No, the rest only
 * OK, and the result is true for Yes or for any box that is not a question.
 */
#include "widgets/MessageBoxHandler.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

namespace {

QMessageBox::Icon IconOf(TMessageBoxKind kind) {
    switch (kind) {
    case TMessageBoxKind::Info:
        return QMessageBox::Information;
    case TMessageBoxKind::Warning:
        return QMessageBox::Warning;
    case TMessageBoxKind::Error:
        return QMessageBox::Critical;
    case TMessageBoxKind::YesNo:
    case TMessageBoxKind::YesNoDefaultNo:
        break;
    }
    // Both question kinds leave the switch and get the question icon.
    return QMessageBox::Question;
}

} // namespace

bool ShowQtMessageBox(TMessageBoxKind Kind, const QString& Message) {
    const bool question = Kind == TMessageBoxKind::YesNo || Kind == TMessageBoxKind::YesNoDefaultNo;
    // Over the window the user is working in; centred on the screen when there is none.
    QWidget* parent =
        QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
    QMessageBox box(IconOf(Kind), QGuiApplication::applicationDisplayName(), Message,
                    question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, parent);
    box.setDefaultButton(Kind == TMessageBoxKind::YesNoDefaultNo ? QMessageBox::No
                         : question                              ? QMessageBox::Yes
                                                                 : QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.adjustSize();
    // Only a box without a parent is centred on the primary screen; adjustSize before it gives the
    // box the size that centring needs.
    if (const QScreen* screen = QGuiApplication::primaryScreen(); screen && !parent)
        box.move(screen->availableGeometry().center() - box.rect().center());
    // An OK-only box returns true however it was closed.
    return box.exec() == QMessageBox::Yes || !question;
}
