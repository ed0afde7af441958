/*
 * Sorts inotify events into the batch's folder sets and keeps the times of the first and last
 * change, from which DueAt works out when the batch is handed on. Clear resets both times to the
 * default time point, which Changed reads as an empty batch.
 */
#include "scan/WatchBatch.h"

#include <sys/inotify.h>

void TWatchBatch::Note(const TTreeEvent& event, const QStringList& roots, TClock::time_point now) {
    // The kernel's queue overflowed and events were lost, so every root is put down as a new
    // folder to be scanned whole.
    if (event.Mask & IN_Q_OVERFLOW) {
        for (const QString& root : roots)
            FNewFolders.insert(root);
    } else if (event.Name.isEmpty()) {
        if (event.Mask & (IN_DELETE_SELF | IN_MOVE_SELF))
            FGoneFolders.insert(event.Directory);
    } else if (event.Name.startsWith('.')) {
        return; // hidden, as for the scan: a download's or an editor's temporary file
    } else if (event.Mask & IN_ISDIR) {
        const QString folder = event.Directory + QString::fromUtf8(event.Name) + QLatin1Char('/');
        if (event.Mask & (IN_CREATE | IN_MOVED_TO))
            FNewFolders.insert(folder);
        if (event.Mask & (IN_DELETE | IN_MOVED_FROM))
            FGoneFolders.insert(folder);
    } else {
        // Any other file event marks its folder as changed; a delete or move away also marks it as
        // having gone files.
        FChanged.insert(event.Directory);
        if (event.Mask & (IN_DELETE | IN_MOVED_FROM))
            FWithGoneFiles.insert(event.Directory);
    }
    Changed(now);
}

void TWatchBatch::Changed(TClock::time_point now) {
    if (FLastChange == TClock::time_point()) // the first change of the batch
        FFirstChange = now;
    FLastChange = now;
}

void TWatchBatch::Clear() {
    FNewFolders.clear();
    FChanged.clear();
    FWithGoneFiles.clear();
    FGoneFolders.clear();
    FFirstChange = {};
    FLastChange = {};
}
