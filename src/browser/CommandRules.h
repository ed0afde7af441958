#pragma once

#include "browser/NodeData.h"

#include <QString>
#include <optional>

// What the main window's commands depend on. The first three facts come from
// the navigator and the list; the rest from the window's own state.
struct TCommandFacts {
    std::optional<TFolderType> Node; // the focused navigator node's kind; none when no node is focused
    bool SampleFocused = false;      // a row focused and at least one selected
    int Selected = 0;                // selected rows
    bool FullMode = true;
    bool FirstScanCompleted = false;
    bool HasBookmarks = false;
    bool CanGoBack = false;
    bool CanGoForward = false;
    bool CanGoUp = false;
    bool LibraryWritable = true;
};

// Whether the command with that action name can run now; commands without a
// rule always can.
bool CommandEnabled(const QString& actionName, const TCommandFacts& facts);

// Whether the command changes the library, and so cannot run while the library
// can only be read.
bool CommandWritesLibrary(const QString& actionName);

// What the commands that write say while the library can only be read.
QString ReadOnlyLibraryText(const QString& reason);

// Whether the navigator's context menu shows that command for the node kind.
// Commands the menu does not hold are never shown.
bool NavigatorMenuShows(const QString& actionName, std::optional<TFolderType> node);
