#pragma once

#include <QStringList>

// Which directories a scan walks: all scan directories, or only those that a
// "scan from here" folder lies in or holds.
QStringList GetDirectoriesToScan(const QStringList& ScanDirectories, const QString& ForceScanFromDirectory);

// The directories that do not exist (or are not directories) now.
QStringList MissingDirectories(const QStringList& Directories);

// The directories without the missing ones that lie on a drive the library
// knows that is not mounted (unmounted: mount points with a trailing "/"): their
// samples are offline, and the other directories are scanned all the same.
// Offline directories alone stay, so that their absence is told.
QStringList WithoutOfflineDirectories(const QStringList& Directories, const QStringList& unmounted);

// The directories in walking order, without those that lie inside another one of
// the list: each folder is walked once.
QStringList OutermostDirectories(QStringList Directories);
