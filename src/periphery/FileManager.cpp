/*
 * Shows a file in the desktop's file manager through a replaceable handler. The default handler
 * first asks a file manager over D-Bus to select the file. If that fails, it opens the containing
 * folder with its default application. If that also fails, it logs a warning and shows an error.
 * The handler lives in a function-local static, and SetFileManagerHandler swaps it and returns the
 * old one so that tests can restore it.
 */
#include "periphery/FileManager.h"

#include "core/ChLog.h"
#include "core/FormatText.h"
#include "core/MessageBoxes.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>
#include <utility>

namespace {

// A file manager that takes the call selects the file; one that does not exist
// or fails answers with an error.
bool ShowItemsOverDBus(const QString& fileName) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // ShowItems takes a list of file URIs and a startup id, which is left empty here.
    call << QStringList{QUrl::fromLocalFile(fileName).toString()} << QString();
    // The call blocks for at most 3000 ms, so a bus that does not answer cannot freeze the caller
    // for longer.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 3000);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return true;
    Log.SendDebug(QStringLiteral("No file manager took ShowItems: ") + reply.errorMessage());
    return false;
}

void ShowWithDesktop(const QString& fileName) {
    if (ShowItemsOverDBus(fileName))
        return;
    // This fallback can only open the folder; the file is not selected.
    const QString folder = QFileInfo(fileName).absolutePath();
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        return;
    Log.SendWarning(QStringLiteral("No file manager answered for ") + folder);
    ShowError(FormatText(QStringLiteral("No file manager answered, so the folder %s cannot be shown. Please "
                                        "open it in your file manager yourself."),
                         {folder}));
}

TFileManagerHandler& Handler() {
    // Initialised on first use, so it is ready even when called during static initialisation
    // elsewhere.
    static TFileManagerHandler handler = &ShowWithDesktop;
    return handler;
}

} // namespace

TFileManagerHandler SetFileManagerHandler(TFileManagerHandler NewHandler) {
    // std::exchange installs the new handler and returns the previous one.
    return std::exchange(Handler(), std::move(NewHandler));
}

void ShowInFileManager(const QString& FileName) {
    // An empty handler turns ShowInFileManager into a no-op.
    if (Handler())
        Handler()(FileName);
}
