#pragma once

#include <QString>

// What became of a file sent to the Trash.
struct TTrashOutcome {
    bool Moved = false;
    QString TrashedPath; // where the file is now
    QString InfoPath;    // its .trashinfo
    QString Error;       // why it stayed where it was; empty when moved
};

// The user's own Trash folder: $XDG_DATA_HOME/Trash, or ~/.local/share/Trash.
QString HomeTrashFolder();

// Moves a file to the desktop's Trash the way freedesktop.org desktops share it:
// a .trashinfo with its original path (URL-encoded) and the deletion
// date goes into the Trash's info folder, the file into its files folder. A file
// on the home's volume goes to the home Trash; one on another volume to that
// volume's $topdir/.Trash/$uid or $topdir/.Trash-$uid, and where neither can be
// made, it is copied whole into the home Trash before the original is removed.
// Nothing is ever deleted for good: a file that cannot be moved stays where it
// is, with the reason in Error, and no stray entry is left in the Trash.
TTrashOutcome MoveToTrash(const QString& path);

// Puts a file moved by MoveToTrash back at originalPath and removes its
// .trashinfo, for work that failed after the move; false when it cannot.
bool RestoreFromTrash(const TTrashOutcome& outcome, const QString& originalPath);
