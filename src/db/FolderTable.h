#pragma once

#include "db/SqliteConnection.h"

// The folders samples were found in (the Path table).
class TFolderTable {
public:
    explicit TFolderTable(TLibraryConnection& AConnection) : FConnection(AConnection) {}

    // Removes the folders no sample lies in any more.
    void DeleteUnused();

private:
    TLibraryConnection& FConnection;
};
