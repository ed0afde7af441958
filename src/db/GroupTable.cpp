/*
 * Keeps the user's groups in SampleGroup and their members in SampleGroupSample, keyed by group
 * and sample ID. Every method prepares its statement afresh and binds values by name. Deleting a
 * group also removes its memberships, and StepWithGroupSample serves both membership edits.
 */
#include "db/GroupTable.h"

#include "db/RowStatements.h"

GroupId TGroupTable::Add(const QString& AName) {
    // A NULL ID lets SQLite choose the new row's ID, which LastInsertRowID then reads on the same
    // connection.
    TLibraryStatement statement = FConnection.PrepareEx(
        QStringLiteral("INSERT INTO SampleGroup (\n  ID, Name)\nVALUES\n  (NULL, :Name);"));
    statement.BindByName(QStringLiteral("Name"), AName);
    statement.StepAndReset();
    return GroupId(FConnection.LastInsertRowID());
}

void TGroupTable::Rename(GroupId AId, const QString& AName) {
    RowStatements::RenameRow(FConnection, "UPDATE SampleGroup \nSET Name = :Name \nWHERE ID = :ID", AId,
                             AName);
}

void TGroupTable::Delete(GroupId AId) {
    RowStatements::ExecuteForId(
        FConnection,
        {"DELETE FROM SampleGroup WHERE ID = %d", "DELETE FROM SampleGroupSample WHERE SampleGroupID = %d"},
        AId.Value());
}

QList<TGroup> TGroupTable::All() {
    TLibraryStatement statement =
        FConnection.PrepareEx(QStringLiteral("SELECT ID, Name FROM SampleGroup ORDER BY Name"));
    return RowStatements::ReadIdNameRows<TGroup>(statement);
}

void TGroupTable::AddSample(GroupId AGroup, SampleId ASample) {
    StepWithGroupSample(
        "INSERT OR IGNORE INTO SampleGroupSample(SampleGroupID, SampleID) VALUES (:SampleGroupID, "
        ":SampleID)",
        AGroup, ASample);
}

void TGroupTable::RemoveSample(GroupId AGroup, SampleId ASample) {
    // Removing a sample that is not in the group changes nothing.
    StepWithGroupSample(
        "DELETE FROM SampleGroupSample WHERE   SampleGroupID = :SampleGroupID AND   SampleID = :SampleID",
        AGroup, ASample);
}

void TGroupTable::StepWithGroupSample(const char* ASql, GroupId AGroup, SampleId ASample) {
    // The SQL texts passed here are ASCII, so Latin-1 decoding keeps them as written.
    TLibraryStatement statement = FConnection.PrepareEx(QString::fromLatin1(ASql));
    statement.BindByName(QStringLiteral("SampleGroupID"), AGroup);
    statement.BindByName(QStringLiteral("SampleID"), ASample);
    statement.StepAndReset();
}

// Served by the SampleGroupSampleSampleID index that fix-up 8 adds; without it, every membership
// is read.
QList<GroupId> TGroupTable::OfSample(SampleId ASample) {
    TLibraryStatement statement = FConnection.PrepareEx(
        QStringLiteral("SELECT SampleGroupID FROM SampleGroupSample WHERE SampleID = :SampleID"));
    statement.BindByName(QStringLiteral("SampleID"), ASample);
    return RowStatements::ReadIds<GroupId>(statement);
}
