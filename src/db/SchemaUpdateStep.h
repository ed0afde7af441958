#pragma once

class TLibraryConnection;

// One upgrade of the library schema from one version to the next.
class TSchemaUpdateStep {
public:
    virtual ~TSchemaUpdateStep() = default;
    virtual void Execute(TLibraryConnection& ADB) = 0;
};
