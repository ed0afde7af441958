#pragma once

#include "db/RowIds.h"

#include <QString>
#include <QStringList>
#include <vector>

class TSamplesDatabase;

// A library sample of a duplicate group: its row and its file.
struct TGroupSample {
    SampleId Sample;
    QString Path;
};

// What "Remove the others" did, in lines for the user: where each file went,
// what the kept sample took from it, and which files stayed and why.
struct TRemovalReport {
    int Removed = 0;
    int Stayed = 0;
    QStringList Lines;
};

// Moves the files of others to the Trash, then, in one transaction, hands their
// ratings, comments, tags and groups on to keep and removes them from the
// library. A file that cannot be moved stays, and so does its sample. When the
// library cannot be written, the moved files are put back where they were; when
// the file to keep is missing, nothing is touched.
TRemovalReport RemoveOthers(TSamplesDatabase& db, const TGroupSample& keep,
                            const std::vector<TGroupSample>& others);
