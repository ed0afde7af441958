#pragma once

#include "db/SchemaUpdateStep.h"

#include <QString>
#include <QStringList>

// Version 2: more built-in file types, custom and disabled file types, tags and bookmarks.
class TSchemaUpdater1to2 : public TSchemaUpdateStep {
public:
    void Execute(TLibraryConnection& ADB) override;

private:
    void AddReCycleExtensions();
    void AddFileTypes();
    void CreateTagTables();
    void AddTagCategory(const QString& AName, const QStringList& ATags);

    TLibraryConnection* FDB = nullptr;
};
