#pragma once

#include "db/RowIds.h"
#include "db/SqliteConnection.h"

class TSmartGroup;

// The user's smart groups and their rules.
class TSmartGroupTable {
public:
    explicit TSmartGroupTable(TLibraryConnection& AConnection) : FConnection(AConnection) {}

    // Stores the group with its rules and sets the group's ID to its new row.
    SmartGroupId Add(TSmartGroup& ASmartGroup);
    void Delete(SmartGroupId AId);

private:
    TLibraryConnection& FConnection;
};
