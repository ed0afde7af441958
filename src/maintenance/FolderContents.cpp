#include "maintenance/FolderContents.h"

#include <QFile>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Entry types come from the listing itself; only links (and file systems that
// do not tell the type) cost a stat.
bool IsFileEntry(const fs::directory_entry& entry) {
    std::error_code error;
    const bool isDirectory = entry.is_directory(error);
    return !error && !isDirectory && entry.exists(error);
}

bool FileExistsByStat(const std::string& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    return fs::exists(status) && !fs::is_directory(status);
}

} // namespace

TFolderContents::TFolderContents(QStringList foldersAhead,
                                 std::function<void(const QString& Folder)> beforeListing)
    : FFoldersAhead(std::move(foldersAhead)), FBeforeListing(std::move(beforeListing)) {
    if (!FFoldersAhead.isEmpty())
        FWorker = std::thread([this] { ListAhead(); });
}

TFolderContents::~TFolderContents() {
    {
        std::lock_guard lock(FLock);
        FStop = true;
    }
    FChanged.notify_all();
    if (FWorker.joinable())
        FWorker.join();
}

std::optional<bool> TFolderContents::FileExists(const QString& folder, const std::string& fileName,
                                                TClock::time_point deadline) {
    const TListing* listing = ListingOf(folder, deadline);
    if (!listing)
        return std::nullopt;
    if (!listing->Listed)
        return FileExistsByStat(QFile::encodeName(folder).toStdString() + fileName);
    return listing->Files.count(fileName) != 0;
}

const TFolderContents::TListing* TFolderContents::ListingOf(const QString& folder,
                                                            TClock::time_point deadline) {
    for (auto it = FListings.begin(); it != FListings.end(); ++it) {
        if (it->Folder != folder)
            continue;
        if (it != FListings.begin())
            std::rotate(FListings.begin(), it, it + 1);
        return &FListings.front();
    }
    std::optional<TListing> listing = TakeListing(folder, deadline);
    if (!listing)
        return nullptr;
    FListings.push_front(std::move(*listing));
    if (FListings.size() > KeptListings)
        FListings.pop_back();
    return &FListings.front();
}

// Listings of folders the caller passed over are dropped on the way; a folder
// the thread does not list is listed here.
std::optional<TFolderContents::TListing> TFolderContents::TakeListing(const QString& folder,
                                                                      TClock::time_point deadline) {
    const qsizetype position = FFoldersAhead.indexOf(folder, FNextAhead);
    if (position < 0)
        return List(folder);
    std::unique_lock lock(FLock);
    for (; FNextAhead <= position; ++FNextAhead) {
        if (!FChanged.wait_until(lock, deadline, [this] { return !FListedAhead.empty(); }))
            return std::nullopt; // the folders taken so far stay taken
        TListing listing = std::move(FListedAhead.front());
        FListedAhead.pop_front();
        FChanged.notify_all();
        if (FNextAhead == position) {
            ++FNextAhead;
            return listing;
        }
    }
    return List(folder); // not reached: the position lies ahead
}

void TFolderContents::ListAhead() {
    for (const QString& folder : std::as_const(FFoldersAhead)) {
        {
            std::unique_lock lock(FLock);
            FChanged.wait(lock, [this] { return FStop || FListedAhead.size() < MaxListedAhead; });
            if (FStop)
                break;
        }
        if (FBeforeListing)
            FBeforeListing(folder);
        TListing listing = List(folder);
        std::lock_guard lock(FLock);
        FListedAhead.push_back(std::move(listing));
        FChanged.notify_all();
    }
}

TFolderContents::TListing TFolderContents::List(const QString& folder) {
    TListing listing{folder, true, {}};
    std::error_code error;
    fs::directory_iterator it(QFile::encodeName(folder).toStdString(), error);
    if (error) {
        // A folder that is gone holds nothing; one that cannot be read is asked file by file.
        listing.Listed = error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory;
        return listing;
    }
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (IsFileEntry(*it))
            listing.Files.insert(it->path().filename().native());
    }
    if (error) // the listing broke off: what it did not reach must not count as missing
        listing = TListing{folder, false, {}};
    return listing;
}
