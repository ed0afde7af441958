#include "app/CrateonApplication.h"
#include "core/ChLog.h"
#include "core/ExceptionHandler.h"
#include "db/SQLite3Error.h"
#include "support/MessageBoxRecorder.h"
#include "widgets/PaletteColors.h"
#include "widgets/WindowUtils.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QProxyStyle>
#include <QStyleOptionButton>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// Throws what it is made with when it gets a user event.
class TThrowingObject : public QObject {
public:
    explicit TThrowingObject(std::function<void()> raise = [] { throw std::runtime_error("handler failed"); })
        : FRaise(std::move(raise)) {}
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User)
            FRaise();
        return QObject::event(event);
    }

private:
    std::function<void()> FRaise;
};

} // namespace

TEST(CrateonApplication, ExceptionsFromEventHandlersReachTheCrashReporter) {
    ASSERT_NE(qobject_cast<TCrateonApplication*>(qApp), nullptr);
    QString reported;
    SetCrashDialogPresenter([&](const QString&, const TCrashReport& report) { reported = report.Message; });
    TThrowingObject object;
    QEvent event(QEvent::User);
    EXPECT_NO_THROW(QCoreApplication::sendEvent(&object, &event));
    EXPECT_EQ(reported, QStringLiteral("handler failed"));
    SetCrashDialogPresenter({});
}

// A command that fails because the library cannot be written (a lock another
// program holds, a read-only folder, a full disk) says so in a box of its own:
// the crash dialog would ask for a restart that changes nothing.
TEST(CrateonApplication, LibraryFailuresFromEventHandlersAreToldNotReportedAsCrashes) {
    const std::pair<const char*, std::function<void()>> failures[] = {
        {"ESQLite3", [] { throw ESQLite3(SQLITE_BUSY, QStringLiteral("database is locked")); }},
        {"EDatabaseError", [] { throw EDatabaseError(QStringLiteral("database is locked")); }},
    };
    Log.SetEnabled(false); // the run's first log line belongs to the start-up tests
    for (const auto& [name, raise] : failures) {
        bool crashReported = false;
        SetCrashDialogPresenter([&](const QString&, const TCrashReport&) { crashReported = true; });
        TMessageBoxRecorder boxes;
        TThrowingObject object(raise);
        QEvent event(QEvent::User);
        EXPECT_NO_THROW(QCoreApplication::sendEvent(&object, &event));
        EXPECT_FALSE(crashReported) << name;
        ASSERT_EQ(boxes.Boxes().size(), 1) << name;
        EXPECT_EQ(boxes.Boxes()[0].Kind, TMessageBoxKind::Error);
        EXPECT_EQ(boxes.Boxes()[0].Text,
                  QStringLiteral("The library could not be changed:\r\n\r\ndatabase is locked"));
        SetCrashDialogPresenter({});
    }
    Log.SetEnabled(true);
}

TEST(AttachFrame, FrameFillsThePanel) {
    QWidget panel;
    panel.resize(300, 200);
    auto* frame = new QLabel(QStringLiteral("frame"));
    AttachFrame(frame, &panel);
    panel.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->parentWidget(), &panel);
    EXPECT_EQ(frame->geometry(), panel.rect());
}

// Fusion outlines a box in a shade of the window colour: in a dark scheme an
// unchecked box would vanish into the dialog (and the duplicates window's keep marks).
TEST(CrateonApplication, AnUncheckedBoxStandsOutInALightAndADarkScheme) {
    const auto* proxy = qobject_cast<const QProxyStyle*>(QApplication::style());
    const QString style = proxy ? proxy->baseStyle()->name() : QApplication::style()->name();
    if (style.compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
        GTEST_SKIP() << "the style is " << style.toStdString();
    for (const QPalette& palette : {QApplication::style()->standardPalette(), DarkPalette()}) {
        QCheckBox box(QStringLiteral("Keep"));
        box.setPalette(palette);
        box.resize(box.sizeHint());
        const QImage picture = box.grab().toImage();
        QStyleOptionButton option;
        option.initFrom(&box);
        const QRect indicator = box.style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, &box);
        const QColor inside = picture.pixelColor(indicator.center());
        const QColor edge = picture.pixelColor(indicator.left(), indicator.center().y());
        EXPECT_GE(ContrastRatio(edge, inside), 1.8) // Fusion's own in a light scheme: 1.9
            << "box " << inside.name().toStdString() << ", outline " << edge.name().toStdString();
    }
}
