#pragma once

#include "smartgroups/SmartGroup.h"

#include <QList>
#include <QStringList>
#include <memory>
#include <vector>

class TSamplesDatabase;

// What the navigator lists, read from the library.

// Every recorded folder (with its trailing "/"), by name.
QStringList LocationFolders(TSamplesDatabase& db);
// What the Locations branch shows closed, known without reading every folder:
// whether any folder is recorded under the root "/", and any below the root itself.
struct TLocationsOutline {
    bool HasRoot = false;
    bool RootHasChildren = false;
};
TLocationsOutline LocationsOutline(TSamplesDatabase& db);
// The channel counts and bit depths that samples have, ascending, without 0.
QList<int> DistinctChannelCounts(TSamplesDatabase& db);
QList<int> DistinctBitDepths(TSamplesDatabase& db);
// The names of the enabled file types, by name.
QStringList EnabledFileTypeNames(TSamplesDatabase& db);
// Every smart group with its rules. A stored rule this program does not know
// (from a newer program or a damaged file) is left out rather than read as another.
std::vector<std::unique_ptr<TSmartGroup>> StoredSmartGroups(TSamplesDatabase& db);
