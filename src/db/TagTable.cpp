/*
 * Keeps tag categories, tags and the links between samples and tags, and each method prepares its
 * own statement on the shared connection. Inserts build their SQL as text with the name quoted and
 * then read the connection's last insert row id, so that read has to follow the insert on the same
 * connection. Deletions run several statements in an order that removes the sample links before
 * the rows those links point at.
 */
#include "db/TagTable.h"

#include "core/CRExceptions.h"
#include "core/FormatText.h"
#include "core/SqlText.h"
#include "db/RowStatements.h"

TagCategoryId TTagTable::AddCategory(const QString& AName) {
    FConnection.Execute16(
        FormatText(QStringLiteral("INSERT INTO TagCategory (Name) VALUES (%s);"), {QuotedStr(AName)}));
    return TagCategoryId(FConnection.LastInsertRowID());
}

void TTagTable::RenameCategory(TagCategoryId AId, const QString& AName) {
    RowStatements::RenameRow(FConnection, "UPDATE TagCategory \nSET Name = :Name \nWHERE ID = :ID", AId,
                             AName);
}

// Innermost rows go first: the sample links to the category's tags, then the tags, then the
// category itself.
void TTagTable::DeleteCategory(TagCategoryId AId) {
    RowStatements::ExecuteForId(
        FConnection,
        {"DELETE FROM SampleTag WHERE TagID IN (SELECT ID FROM TAG WHERE CategoryID = %d)",
         "DELETE FROM Tag WHERE CategoryID = %d", "DELETE FROM TagCategory WHERE ID = %d"},
        AId.Value());
}

bool TTagTable::CategoryExists(const QString& AName) {
    return RowStatements::ValueExists(FConnection, "SELECT COUNT(*) FROM TagCategory WHERE Name = :Value",
                                      AName);
}

QList<TTagCategory> TTagTable::Categories() {
    TLibraryStatement statement =
        FConnection.PrepareEx(QStringLiteral("SELECT ID, Name FROM TagCategory ORDER BY Name"));
    return RowStatements::ReadIdNameRows<TTagCategory>(statement);
}

TagId TTagTable::Add(TagCategoryId ACategory, const QString& AName) {
    FConnection.Execute16(FormatText(QStringLiteral("INSERT INTO Tag (CategoryID, Name) VALUES (%d, %s);"),
                                     {ACategory.Value(), QuotedStr(AName)}));
    return TagId(FConnection.LastInsertRowID());
}

void TTagTable::Rename(TagId AId, const QString& AName) {
    RowStatements::RenameRow(FConnection, "UPDATE Tag \nSET Name = :Name \nWHERE ID = :ID", AId, AName);
}

void TTagTable::Delete(TagId AId) {
    RowStatements::ExecuteForId(FConnection,
                                {"DELETE FROM SampleTag WHERE TagID = %d", "DELETE FROM Tag WHERE ID = %d"},
                                AId.Value());
}

bool TTagTable::Exists(const QString& AName) {
    return RowStatements::ValueExists(FConnection, "SELECT COUNT(*) FROM Tag WHERE Name = :Value", AName);
}

QList<TTag> TTagTable::OfCategory(TagCategoryId ACategory) {
    TLibraryStatement statement = FConnection.PrepareEx(
        QStringLiteral("SELECT ID, Name FROM Tag WHERE CategoryID = :CategoryID ORDER BY Name"));
    statement.BindByName(QStringLiteral("CategoryID"), ACategory);
    return RowStatements::ReadIdNameRows<TTag>(statement);
}

TagCategoryId TTagTable::CategoryOf(TagId AId) {
    TLibraryStatement statement =
        FConnection.PrepareEx(QStringLiteral("SELECT CategoryID FROM Tag WHERE ID = :ID"));
    statement.BindByName(QStringLiteral("ID"), AId);
    // Any result other than a row, such as SQLITE_DONE for an unknown id, raises the tag-not-found
    // error with that id.
    if (statement.Step() != SQLITE_ROW)
        ExceptionHelper::ThrowDatabaseTagNotFoundError(AId.Value());
    return statement.Column_Id<TagCategoryId>(0);
}

void TTagTable::AddSampleTag(SampleId ASample, TagId ATag) {
    // INSERT OR IGNORE turns a constraint conflict, such as a pair already present, into no change
    // instead of an error.
    StepWithSampleTag("INSERT OR IGNORE INTO SampleTag(SampleID, TagID) VALUES (:SampleID, :TagID)", ASample,
                      ATag);
}

void TTagTable::DeleteSampleTag(SampleId ASample, TagId ATag) {
    // Removing a pair that is not there changes nothing and raises nothing.
    StepWithSampleTag("DELETE FROM SampleTag WHERE   SampleID = :SampleID AND   TagID = :TagID", ASample,
                      ATag);
}

void TTagTable::StepWithSampleTag(const char* ASql, SampleId ASample, TagId ATag) {
    // The SQL passed here is ASCII, so Latin-1 decoding keeps it as written; StepAndReset raises
    // if the statement fails.
    TLibraryStatement statement = FConnection.PrepareEx(QString::fromLatin1(ASql));
    statement.BindByName(QStringLiteral("SampleID"), ASample);
    statement.BindByName(QStringLiteral("TagID"), ATag);
    statement.StepAndReset();
}

QList<TagId> TTagTable::OfSample(SampleId ASample) {
    TLibraryStatement statement =
        FConnection.PrepareEx(QStringLiteral("SELECT TagID FROM SampleTag WHERE SampleID = :SampleID"));
    statement.BindByName(QStringLiteral("SampleID"), ASample);
    return RowStatements::ReadIds<TagId>(statement);
}
