/*
 * Turns the configured scan directories into the list a scan walks. It can narrow the list to a
 * "scan from here" folder, find the directories absent now, drop nested ones so each folder is
 * walked once, and drop absent ones that sit on unmounted drives. Each function takes and returns
 * a plain string list. Prefix tests on paths given a trailing slash decide what lies inside what.
 */
#include "scan/ScanDirectories.h"

#include "core/MountTable.h"

#include <QFileInfo>

namespace {

QString WithTrailingSlash(const QString& directory) {
    return directory.endsWith(QLatin1Char('/')) ? directory : directory + QLatin1Char('/');
}

// The trailing slash on both sides keeps "/ab" from counting as inside "/a": "/ab/" does not start
// with "/a/", while "/a/x/" does.
bool LiesInside(const QString& directory, const QString& outer) {
    return WithTrailingSlash(directory).startsWith(WithTrailingSlash(outer));
}

} // namespace

QStringList GetDirectoriesToScan(const QStringList& ScanDirectories, const QString& ForceScanFromDirectory) {
    if (ForceScanFromDirectory.isEmpty())
        return ScanDirectories;
    // When the force folder lies in a scan directory, it alone is walked. Otherwise the scan
    // directories it holds are walked, and the list is empty when it neither lies in nor holds
    // any.
    for (const QString& scanDirectory : ScanDirectories)
        if (ForceScanFromDirectory.startsWith(scanDirectory))
            return {ForceScanFromDirectory};
    QStringList inside;
    for (const QString& scanDirectory : ScanDirectories)
        if (scanDirectory.startsWith(ForceScanFromDirectory))
            inside.append(scanDirectory);
    return inside;
}

QStringList MissingDirectories(const QStringList& Directories) {
    QStringList missing;
    for (const QString& directory : Directories)
        if (!QFileInfo(directory).isDir())
            missing.append(directory);
    return missing;
}

// Compared against every directory walked so far, not only the last one: in
// sorted order "/a-b" falls between "/a" and "/a/x".
QStringList OutermostDirectories(QStringList Directories) {
    std::sort(Directories.begin(), Directories.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    QStringList walked;
    for (const QString& directory : Directories)
        if (std::none_of(walked.begin(), walked.end(),
                         [&](const QString& outer) { return LiesInside(directory, outer); }))
            walked.append(directory);
    return walked;
}

QStringList WithoutOfflineDirectories(const QStringList& Directories, const QStringList& unmounted) {
    QStringList online = Directories;
    online.removeIf([&](const QString& directory) {
        // Only a directory that is absent now and lies under an unmounted mount point is dropped;
        // an absent directory elsewhere stays, so it is reported missing.
        return !QFileInfo(directory).isDir() && LiesUnderAny(WithTrailingSlash(directory), unmounted);
    });
    // When every directory is offline the input comes back whole, so the caller still finds them
    // missing and tells the user.
    return online.isEmpty() ? Directories : online;
}
