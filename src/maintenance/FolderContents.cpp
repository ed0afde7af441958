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

bool FileExistsByStat(const QByteArray& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path.toStdString(), error);
    return fs::exists(status) && !fs::is_directory(status);
}

} // namespace

bool TFolderContents::FileExists(const QString& folder, const QString& fileName) {
    const QByteArray folderBytes = QFile::encodeName(folder);
    const QByteArray nameBytes = QFile::encodeName(fileName);
    const TListing& listing = ListingOf(folderBytes);
    if (!listing.Listed)
        return FileExistsByStat(folderBytes + nameBytes);
    return listing.Files.count(nameBytes.toStdString()) != 0;
}

const TFolderContents::TListing& TFolderContents::ListingOf(const QByteArray& folder) {
    for (auto it = FListings.begin(); it != FListings.end(); ++it) {
        if (it->Folder != folder)
            continue;
        if (it != FListings.begin())
            std::rotate(FListings.begin(), it, it + 1);
        return FListings.front();
    }
    FListings.push_front(List(folder));
    if (FListings.size() > KeptListings)
        FListings.pop_back();
    return FListings.front();
}

TFolderContents::TListing TFolderContents::List(const QByteArray& folder) {
    TListing listing{folder, true, {}};
    std::error_code error;
    fs::directory_iterator it(folder.toStdString(), error);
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
