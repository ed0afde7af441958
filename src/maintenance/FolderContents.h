#pragma once

#include <QString>
#include <QStringList>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_set>

// Answers whether files exist, folder by folder: each folder is listed once and
// its names are looked up, which costs far less than one stat per file. The
// folders the caller will ask about, in that order, are listed ahead on a
// thread of its own, so the listing overlaps the caller's own work, and the
// caller waits for a listing only as long as it says.
class TFolderContents {
public:
    using TClock = std::chrono::steady_clock;

    // beforeListing runs on the listing thread before each folder is listed: a
    // seam where tests stand in for slow storage.
    explicit TFolderContents(QStringList foldersAhead = {},
                             std::function<void(const QString& Folder)> beforeListing = {});
    // Stops the listing. A listing held up by its storage is left to end on its own.
    ~TFolderContents();
    TFolderContents(const TFolderContents&) = delete;
    TFolderContents& operator=(const TFolderContents&) = delete;

    // True when folder (ending with "/") holds a file (not a folder) whose name
    // has exactly these bytes; nothing when the folder's listing has not come by
    // the deadline (ask again later).
    std::optional<bool> FileExists(const QString& folder, const std::string& fileName,
                                   TClock::time_point deadline);

private:
    struct TListing {
        QString Folder;
        bool Listed = false; // false: the folder could not be read, files are tested one by one
        std::unordered_set<std::string> Files;
    };
    struct TShared; // between the caller and the listing thread, kept alive by both

    const TListing* ListingOf(const QString& folder, TClock::time_point deadline);
    // The listing from the thread when it reached the folder (nothing when it has
    // not by the deadline); listed here otherwise.
    std::optional<TListing> TakeListing(const QString& folder, TClock::time_point deadline);
    static TListing List(const QString& folder);

    static constexpr size_t KeptListings = 4;
    std::deque<TListing> FListings; // most recent first
    qsizetype FNextAhead = 0;       // the next folder the thread hands over
    std::shared_ptr<TShared> FShared;
    std::thread FWorker;
};
