#pragma once

#include <QIcon>
#include <QString>
#include <vector>

// The desktop's small icon for a file extension, asked for once per extension
// (ignoring case) for the life of the cache. The cache only grows.
class TExtensionIconCache {
public:
    QIcon Icon(const QString& AExtension);
    // How often the desktop was asked, for the tests of the cache.
    int LookupCount() const { return FLookupCount; }

private:
    struct TExtensionImage {
        QString Extension;
        QIcon Icon;
    };
    static QIcon DesktopIcon(const QString& AExtension);

    std::vector<TExtensionImage> FEntries;
    int FLookupCount = 0;
};
