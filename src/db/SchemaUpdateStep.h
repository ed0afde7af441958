#pragma once

class TDISQLite3DatabaseEx;

// One upgrade of the library schema from one version to the next.
class TSchemaUpdateStep {
public:
    virtual ~TSchemaUpdateStep() = default;
    virtual void Execute(TDISQLite3DatabaseEx& ADB) = 0;
};

// Rolls back after a failure without letting a failing rollback hide the error
// that caused it.
void RollbackQuietly(TDISQLite3DatabaseEx& ADB) noexcept;
