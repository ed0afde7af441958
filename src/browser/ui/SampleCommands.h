#pragma once

#include <QString>
#include <functional>

class TAppSettings;
class TSampleListFrame;
class TSamplesDatabase;

// The commands that act on the list's selected or focused samples: library
// writes over the whole selection in one transaction, and hand-offs of the
// focused sample's file to the clipboard, the file manager and an editor.
class TSampleCommands {
public:
    TSampleCommands(TSamplesDatabase& db, TAppSettings& settings, TSampleListFrame& list);

    // Lets go of the previewed file before another program gets it.
    std::function<void()> StopPlayback;

    void AddSelectedToGroup(int groupID);
    void RemoveSelectedFromGroup(int groupID);
    void SetSelectedRating(int rating);
    void AddTagToSelected(int tagID);
    void RemoveTagFromSelected(int tagID);

    // The focused sample's full file name; empty when no sample is focused.
    QString FocusedFileName() const;
    void CopyPathToClipboard();
    void ShowInFileManager();
    void LaunchAssociatedEditor();
    // Asks for a text file and writes the file names of every row into it.
    void ExportFilenames();

    // The program that edits fileName: the custom editor when the user chose
    // one, else the desktop's program for the file's type; empty when none.
    QString EditorFor(const QString& fileName) const;

private:
    template <typename Operation> void ForEachSelected(Operation operation);
    // The focused sample's file when it still exists; otherwise the user is told.
    QString ExistingFocusedFile() const;

    TSamplesDatabase& FDB;
    TAppSettings& FSettings;
    TSampleListFrame& FList;
};
