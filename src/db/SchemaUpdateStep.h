#pragma once

class TDISQLite3DatabaseEx;

// One upgrade of the library schema from one version to the next.
class TSchemaUpdateStep {
public:
    virtual ~TSchemaUpdateStep() = default;
    virtual void Execute(TDISQLite3DatabaseEx& ADB) = 0;
};
