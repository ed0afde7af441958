#pragma once

#include "db/RowIds.h"
#include "db/SqliteConnection.h"

#include <QList>
#include <QString>

struct TTagCategory {
    TagCategoryId ID;
    QString Name;
};

struct TTag {
    TagId ID;
    QString Name;
};

// Tag categories, their tags and the tags given to samples.
class TTagTable {
public:
    explicit TTagTable(TLibraryConnection& AConnection) : FConnection(AConnection) {}

    TagCategoryId AddCategory(const QString& AName);
    void RenameCategory(TagCategoryId AId, const QString& AName);
    // With its tags and every sample's use of them.
    void DeleteCategory(TagCategoryId AId);
    bool CategoryExists(const QString& AName);
    // By name.
    QList<TTagCategory> Categories();

    TagId Add(TagCategoryId ACategory, const QString& AName);
    void Rename(TagId AId, const QString& AName);
    void Delete(TagId AId);
    bool Exists(const QString& AName);
    // By name.
    QList<TTag> OfCategory(TagCategoryId ACategory);
    // Raises the "tag not found" error for an unknown tag.
    TagCategoryId CategoryOf(TagId AId);

    // Tagging a sample twice keeps one entry.
    void AddSampleTag(SampleId ASample, TagId ATag);
    void DeleteSampleTag(SampleId ASample, TagId ATag);
    QList<TagId> OfSample(SampleId ASample);

private:
    // Runs a statement with :SampleID and :TagID parameters.
    void StepWithSampleTag(const char* ASql, SampleId ASample, TagId ATag);

    TLibraryConnection& FConnection;
};
