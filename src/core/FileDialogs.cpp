/*
 * Sends each picker request through one handler kept in a function-local static. The three Select
 * functions only build a TFileDialogRequest and leave empty the fields their kind does not use.
 */
#include "core/FileDialogs.h"

#include "core/ChLog.h"

#include <utility>

namespace {

TFileDialogHandler& CurrentHandler() {
    static TFileDialogHandler handler;
    return handler;
}

QString ShowPicker(const TFileDialogRequest& request) {
    if (const TFileDialogHandler& handler = CurrentHandler())
        return handler(request);
    // With no handler installed, the request is logged as a warning and answered with an empty
    // path, just as a cancelled picker is.
    Log.SendWarning(QStringLiteral("File dialog without a display: ") + request.Title);
    return {};
}

} // namespace

TFileDialogHandler SetFileDialogHandler(TFileDialogHandler Handler) {
    // std::exchange hands back the previous handler, so a caller can put it back later.
    return std::exchange(CurrentHandler(), std::move(Handler));
}

QString SelectDirectory(const QString& title, const QString& startDirectory) {
    return ShowPicker({TFileDialogKind::Folder, title, startDirectory, {}, {}});
}

QString SelectOpenFile(const QString& title, const QString& startPath, const QString& filter) {
    return ShowPicker({TFileDialogKind::OpenFile, title, startPath, filter, {}});
}

QString SelectSaveFile(const QString& title, const QString& startDirectory, const QString& filter,
                       const QString& defaultSuffix) {
    return ShowPicker({TFileDialogKind::SaveFile, title, startDirectory, filter, defaultSuffix});
}
