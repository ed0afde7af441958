#pragma once

#include "db/AnalysedSamples.h"
#include "db/RowIds.h"
#include "duplicates/DuplicateFinder.h"

#include <QString>
#include <QStringList>
#include <vector>

class TSqliteConnection;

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

// The groups' rows in the groups' order, each group's files in theirs (the
// suggested keeper first), with the users' ratings, tags and groups as the
// library holds them now: a sample that left the library since the search read
// it (a purge in the main window) is left out, and so is a group left with fewer
// than two files. groups index samples.
std::vector<std::vector<TDuplicateRow>> DuplicateRowsOf(TSqliteConnection& db,
                                                        const std::vector<TAnalysedSample>& samples,
                                                        const std::vector<TDuplicateGroup>& groups);

// "byte-identical", "same audio", "near-duplicate": how the window names a relation.
QString RelationText(TDuplicateRelation relation);
