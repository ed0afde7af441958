/*
 * Remembers desktop icons per file extension in a vector searched in order, ignoring case; a miss
 * asks the desktop once, counts the lookup and appends the answer.
 */
#include "widgets/ExtensionIconCache.h"

#include <QFileIconProvider>
#include <QMimeDatabase>

QIcon TExtensionIconCache::Icon(const QString& AExtension) {
    for (const TExtensionImage& entry : FEntries)
        if (entry.Extension.compare(AExtension, Qt::CaseInsensitive) == 0)
            return entry.Icon;
    ++FLookupCount;
    FEntries.push_back({AExtension, DesktopIcon(AExtension)});
    return FEntries.back().Icon;
}

QIcon TExtensionIconCache::DesktopIcon(const QString& AExtension) {
    // The made-up base name "x." lets the MIME database match on the extension alone.
    const QMimeType type =
        QMimeDatabase().mimeTypeForFile(QStringLiteral("x.") + AExtension, QMimeDatabase::MatchExtension);
    QIcon icon = QIcon::fromTheme(type.iconName());
    // An extension the theme has no icon for falls back to the type's generic icon, then to the
    // platform's plain file icon.
    if (icon.isNull())
        icon = QIcon::fromTheme(type.genericIconName());
    if (icon.isNull())
        icon = QFileIconProvider().icon(QFileIconProvider::File);
    return icon;
}
