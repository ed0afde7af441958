#pragma once

class TSamplesDatabase;

// Brings a library file to the schema version this program works with, one
// step at a time inside one transaction: it ends at that version or where it began.
class TSchemaUpdater {
public:
    static constexpr int LatestSchemaVersion = 3;

    void Execute(TSamplesDatabase& ADB);

private:
    void RunSteps(TSamplesDatabase& ADB);

    int FSchemaVersion = 0;
};
