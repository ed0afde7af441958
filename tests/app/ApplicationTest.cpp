#include "app/CrateonApplication.h"
#include "core/ExceptionHandler.h"
#include "widgets/WindowUtils.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

class TThrowingObject : public QObject {
public:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User)
            throw std::runtime_error("handler failed");
        return QObject::event(event);
    }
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
