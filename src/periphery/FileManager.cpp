#include "periphery/FileManager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>
#include <utility>

namespace {

void ShowWithDesktop(const QString& fileName) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(fileName).toString()} << QString();
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 3000);
    if (reply.type() != QDBusMessage::ReplyMessage)
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(fileName).absolutePath()));
}

TFileManagerHandler& Handler() {
    static TFileManagerHandler handler = &ShowWithDesktop;
    return handler;
}

} // namespace

TFileManagerHandler SetFileManagerHandler(TFileManagerHandler NewHandler) {
    return std::exchange(Handler(), std::move(NewHandler));
}

void ShowInFileManager(const QString& FileName) {
    if (Handler())
        Handler()(FileName);
}
