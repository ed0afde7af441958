#pragma once

#include <QString>

class TSamplesDatabase;

// Builds the version 1 schema with its seed rows in a file SQLite has just
// created, in one transaction; the upgrade steps take it on from there.
class TSchemaCreator {
public:
    void Execute(TSamplesDatabase& ADB);

private:
    void CreateTables();
    void CreateSampleTable();
    void InsertFileTypes();
    void InsertSmartGroups();

    TSamplesDatabase* FDB = nullptr;
};

// The definition of the view SampleView: the version 1 form, or from version 3
// on the form with the loop columns.
QString SampleViewSql(int ASchemaVersion);
