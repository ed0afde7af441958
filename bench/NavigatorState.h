#pragma once

#include <QString>

class TRegIniFile;

// Saves the navigator's state as a user leaves it who browses a folder: every
// node down to it open, the folder focused. folder: a recorded folder such as
// "/home/ana/Samples/Pack00/Folder0/".
void SaveFolderOpenState(TRegIniFile& store, const QString& folder);
// Saves the state of a first start: nothing open but "Library", which is focused.
void SaveFirstStartState(TRegIniFile& store);
