#pragma once

#include <QString>
#include <QStringList>

// The rules for the list of folders to scan. Folders are kept as absolute
// paths that end with "/", compared exactly (file names are case-sensitive).

// The path as the list keeps it: cleaned, with one trailing "/".
QString AsScanFolder(const QString& path);

// True when path is folder itself or lies below it. The match must end at a
// "/": /s/Kicks2/ does not lie under /s/Kicks.
bool LiesUnderFolder(const QString& path, const QString& folder);

// A picked folder and what stands against listing it.
struct TScanFolderCheck {
    QString Folder;  // as the list would keep it
    QString Problem; // the message for the user; empty when the folder can be listed
};

// Checks a picked folder against the listed ones. An edit passes the position
// of the entry it replaces, which is then left out of the comparison.
TScanFolderCheck CheckScanFolder(const QString& picked, const QStringList& listed, int replacing = -1);
