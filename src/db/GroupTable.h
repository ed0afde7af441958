#pragma once

#include "db/RowIds.h"
#include "db/SqliteConnection.h"

#include <QList>
#include <QString>

struct TGroup {
    GroupId ID;
    QString Name;
};

// The user's plain groups and the samples put in them.
class TGroupTable {
public:
    explicit TGroupTable(TLibraryConnection& AConnection) : FConnection(AConnection) {}

    GroupId Add(const QString& AName);
    void Rename(GroupId AId, const QString& AName);
    void Delete(GroupId AId);
    // By name.
    QList<TGroup> All();
    // Adding a sample twice keeps one entry.
    void AddSample(GroupId AGroup, SampleId ASample);
    void RemoveSample(GroupId AGroup, SampleId ASample);
    QList<GroupId> OfSample(SampleId ASample);

private:
    // Runs a statement with :SampleGroupID and :SampleID parameters.
    void StepWithGroupSample(const char* ASql, GroupId AGroup, SampleId ASample);

    TLibraryConnection& FConnection;
};
