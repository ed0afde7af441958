#pragma once

#include <QString>

class TSamplesDatabase;

// Changes to the library's file types, each one unit: on failure nothing of it
// stays and the failure is raised.

// Disables a built-in type, or deletes a custom one, after removing its samples
// with everything attached to them and the folders left without samples.
enum class TFileTypeRemoval { Disable, Delete };
void RemoveFileTypeAndSamples(TSamplesDatabase& db, int fileTypeID, TFileTypeRemoval removal);

void AddCustomFileTypeUnit(TSamplesDatabase& db, const QString& name, const QString& extension);
void RenameCustomFileTypeUnit(TSamplesDatabase& db, int fileTypeID, const QString& name);
