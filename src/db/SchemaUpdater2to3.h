#pragma once

#include "db/SchemaUpdateStep.h"

// Version 3: tempo, time signature and root note of loops, and a flag that makes
// the next scan read existing WAV and REX files again to fill them in.
class TSchemaUpdater2to3 : public TSchemaUpdateStep {
public:
    void Execute(TLibraryConnection& ADB) override;

private:
    TLibraryConnection* FDB = nullptr;
};
