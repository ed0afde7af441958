#pragma once

#include <QString>
#include <QStringList>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>

// Answers whether files exist, folder by folder: each folder is listed once and
// its names are looked up, which costs far less than one stat per file. The
// folders the caller will ask about, in that order, are listed ahead on a
// thread of its own, so the listing overlaps the caller's own work.
class TFolderContents {
public:
    explicit TFolderContents(QStringList foldersAhead = {});
    ~TFolderContents();
    TFolderContents(const TFolderContents&) = delete;
    TFolderContents& operator=(const TFolderContents&) = delete;

    // True when folder (ending with "/") holds a file (not a folder) whose name
    // has exactly these bytes.
    bool FileExists(const QString& folder, const std::string& fileName);

private:
    struct TListing {
        QString Folder;
        bool Listed = false; // false: the folder could not be read, files are tested one by one
        std::unordered_set<std::string> Files;
    };

    const TListing& ListingOf(const QString& folder);
    // The listing from the thread when it reached the folder; listed here otherwise.
    TListing TakeListing(const QString& folder);
    void ListAhead();
    static TListing List(const QString& folder);

    static constexpr size_t KeptListings = 4;
    static constexpr size_t MaxListedAhead = 64;
    std::deque<TListing> FListings; // most recent first

    QStringList FFoldersAhead;
    std::mutex FLock;
    std::condition_variable FChanged;
    qsizetype FNextAhead = 0;          // the next folder the thread hands over
    std::deque<TListing> FListedAhead; // guarded by FLock
    bool FStop = false;                // guarded by FLock
    std::thread FWorker;
};
