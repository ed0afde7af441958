#pragma once

#include "db/AnalysedSamples.h"
#include "db/RowIds.h"
#include "duplicates/DuplicateFinder.h"

#include <QHash>
#include <QString>
#include <QStringList>

class TSamplesDatabase;

// One file of a duplicate group as the window lists it: what tells the copies
// apart and what the user has given each of them.
struct TDuplicateRow {
    SampleId Sample;
    QString Path;
    QString Name; // the file name
    QString Folder;
    QString Format; // the extension in capitals
    qint64 Size = 0;
    int SampleRate = 0;
    int BitsPerSample = 0;
    int Rating = 0;
    QStringList Tags;
    QStringList Groups;
    TDuplicateRelation Relation = TDuplicateRelation::Byte;
};

// Reads the rows of found files through the window's connection; the tag and
// group names are read once.
class TDuplicateRowReader {
public:
    explicit TDuplicateRowReader(TSamplesDatabase& db);
    TDuplicateRow Row(const TAnalysedSample& sample, TDuplicateRelation relation);

private:
    TSamplesDatabase& FDB;
    QHash<qint64, QString> FTagNames;
    QHash<qint64, QString> FGroupNames;
};

// "byte-identical", "same audio", "near-duplicate": how the window names a relation.
QString RelationText(TDuplicateRelation relation);
