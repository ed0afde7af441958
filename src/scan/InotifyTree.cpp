/*
 * Watches folder trees through one inotify instance, with a map from each watch descriptor to its
 * folder path. AddTree walks a tree depth first with an explicit stack, watching each folder and
 * then listing its subfolders. Read drains the events without blocking and turns watch descriptors
 * back into folder paths, dropping the watches the kernel removed.
 */
#include "scan/InotifyTree.h"

#include <QFile>
#include <cerrno>
#include <dirent.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// IN_ONLYDIR makes adding a watch fail for anything but a directory, and IN_DONT_FOLLOW stops a
// link given as the path from being followed. IN_CLOSE_WRITE gives one event per finished write
// instead of one per write call.
constexpr uint32_t WatchedEvents = IN_CREATE | IN_CLOSE_WRITE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                   IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW;

// The subfolders worth watching: no links, no names beginning with ".".
std::vector<QString> Subfolders(const QString& folder) {
    std::vector<QString> subfolders;
    DIR* directory = ::opendir(QFile::encodeName(folder).constData());
    if (!directory)
        return subfolders;
    while (const dirent* entry = ::readdir(directory)) {
        // This skips ".", ".." and every hidden name.
        if (entry->d_name[0] == '.')
            continue;
        bool isFolder = entry->d_type == DT_DIR;
        const QString path = folder + QFile::decodeName(entry->d_name);
        // Some file systems leave d_type unknown. lstat then decides, and a link to a folder does
        // not count as a folder.
        if (entry->d_type == DT_UNKNOWN) {
            struct stat status = {};
            isFolder = ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
        }
        if (isFolder)
            subfolders.push_back(path + QLatin1Char('/'));
    }
    ::closedir(directory);
    return subfolders;
}

} // namespace

TInotifyTree::TInotifyTree() : FDescriptor(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

TInotifyTree::~TInotifyTree() {
    if (FDescriptor >= 0)
        ::close(FDescriptor);
}

bool TInotifyTree::AddTree(const QString& folder) {
    // The trailing "/" lets subfolder paths be built by plain concatenation.
    std::vector<QString> pending{folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/')};
    while (!pending.empty()) {
        const QString next = std::move(pending.back());
        pending.pop_back();
        const TAdd added = AddFolder(next);
        // Reaching the limit stops the whole tree. A folder that merely fails is skipped together
        // with its subtree, and the walk goes on.
        if (added == TAdd::Limit)
            return false;
        if (added == TAdd::Done)
            for (QString& subfolder : Subfolders(next))
                pending.push_back(std::move(subfolder));
    }
    return true;
}

TInotifyTree::TAdd TInotifyTree::AddFolder(const QString& folder) {
    if (FDescriptor < 0)
        return TAdd::Failed;
    const int watch = ::inotify_add_watch(FDescriptor, QFile::encodeName(folder).constData(), WatchedEvents);
    if (watch < 0)
        return errno == ENOSPC ? TAdd::Limit : TAdd::Failed;
    // Watching an inode that is already watched returns the same descriptor, so the path stored
    // last replaces the earlier one.
    FFolders[watch] = folder;
    return TAdd::Done;
}

std::vector<TTreeEvent> TInotifyTree::Read() {
    std::vector<TTreeEvent> events;
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        // The descriptor is nonblocking, so an empty queue makes read return -1 and ends the loop.
        const ssize_t length = ::read(FDescriptor, buffer, sizeof buffer);
        if (length <= 0)
            return events;
        for (ssize_t offset = 0; offset < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            // Each record is the fixed header followed by len bytes of NUL-padded name.
            offset += ssize_t(sizeof(inotify_event) + event->len);
            const auto folder = FFolders.find(event->wd);
            // IN_IGNORED arrives when the kernel drops a watch, for example when its folder is
            // deleted, so the map forgets that folder.
            if (event->mask & IN_IGNORED) {
                if (folder != FFolders.end())
                    FFolders.erase(folder);
                continue;
            }
            if (event->mask & IN_Q_OVERFLOW) {
                // An overflow carries no folder; the empty event passes the overflow on to the
                // batch.
                events.push_back({{}, {}, event->mask});
                continue;
            }
            if (folder != FFolders.end())
                events.push_back(
                    {folder->second, event->len ? QByteArray(event->name) : QByteArray(), event->mask});
        }
    }
}
