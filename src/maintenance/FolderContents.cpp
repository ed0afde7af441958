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

// Everything the listing thread touches lives here, so that a listing held up by
// its storage may outlast the object that started it.
struct TFolderContents::TShared {
    static constexpr size_t MaxListedAhead = 64;

    const QStringList FoldersAhead;
    const std::function<void(const QString& Folder)> BeforeListing;
    std::mutex Lock;
    std::condition_variable Changed;
    std::deque<TListing> ListedAhead; // guarded by Lock
    bool Stop = false;                // guarded by Lock
    bool Finished = false;            // guarded by Lock

    void ListAhead();
};

void TFolderContents::TShared::ListAhead() {
    for (const QString& folder : FoldersAhead) {
        {
            std::unique_lock lock(Lock);
            Changed.wait(lock, [this] { return Stop || ListedAhead.size() < MaxListedAhead; });
            if (Stop)
                break;
        }
        if (BeforeListing)
            BeforeListing(folder);
        TListing listing = List(folder);
        std::lock_guard lock(Lock);
        ListedAhead.push_back(std::move(listing));
        Changed.notify_all();
    }
    std::lock_guard lock(Lock);
    Finished = true;
    Changed.notify_all();
}

TFolderContents::TFolderContents(QStringList foldersAhead,
                                 std::function<void(const QString& Folder)> beforeListing)
    : FShared(std::make_shared<TShared>(std::move(foldersAhead), std::move(beforeListing))) {
    if (!FShared->FoldersAhead.isEmpty())
        FWorker = std::thread([shared = FShared] { shared->ListAhead(); });
}

TFolderContents::~TFolderContents() {
    if (!FWorker.joinable())
        return;
    // How long the end waits for the thread to notice it was stopped.
    constexpr std::chrono::milliseconds EndingWait(50);
    bool finished = false;
    {
        std::unique_lock lock(FShared->Lock);
        FShared->Stop = true;
        FShared->Changed.notify_all();
        finished = FShared->Changed.wait_for(lock, EndingWait, [this] { return FShared->Finished; });
    }
    if (finished)
        FWorker.join();
    else
        FWorker.detach(); // it holds its own share of the state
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
    TShared& shared = *FShared;
    const qsizetype position = shared.FoldersAhead.indexOf(folder, FNextAhead);
    if (position < 0)
        return List(folder);
    std::unique_lock lock(shared.Lock);
    for (; FNextAhead <= position; ++FNextAhead) {
        if (!shared.Changed.wait_until(lock, deadline, [&shared] { return !shared.ListedAhead.empty(); }))
            return std::nullopt; // the folders taken so far stay taken
        TListing listing = std::move(shared.ListedAhead.front());
        shared.ListedAhead.pop_front();
        shared.Changed.notify_all();
        if (FNextAhead == position) {
            ++FNextAhead;
            return listing;
        }
    }
    return List(folder); // not reached: the position lies ahead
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
