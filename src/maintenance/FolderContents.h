#pragma once

#include <QByteArray>
#include <QString>
#include <deque>
#include <string>
#include <unordered_set>

// Answers whether files exist, folder by folder: each folder is listed once and
// its names are looked up, which costs far less than one stat per file. The
// last few folders are kept, since the library's folder order may visit two
// folders whose names differ only in letter case in turns.
class TFolderContents {
public:
    // True when folder (ending with "/") holds a file (not a folder) of that
    // name; names compare exactly.
    bool FileExists(const QString& folder, const QString& fileName);

private:
    struct TListing {
        QByteArray Folder;
        bool Listed = false; // false: the folder could not be read, files are tested one by one
        std::unordered_set<std::string> Files;
    };

    const TListing& ListingOf(const QByteArray& folder);
    static TListing List(const QByteArray& folder);

    static constexpr size_t KeptListings = 4;
    std::deque<TListing> FListings; // most recent first
};
