#pragma once

#include "db/RowIds.h"

#include <QStringList>
#include <unordered_map>
#include <vector>

class TSqliteConnection;

// What the user gave one sample: its rating and the names of its tags and groups.
struct TSampleAnnotation {
    int Rating = 0;
    QStringList Tags;   // in the order of their identifiers
    QStringList Groups; // in the order the sample joined them
};

// The annotations of those of the samples still in the library, keyed by sample
// identifier (a sample gone from the library has none). Three queries, whatever
// the number of samples: a search lists tens of thousands of files.
std::unordered_map<qint64, TSampleAnnotation> SampleAnnotations(TSqliteConnection& db,
                                                                const std::vector<SampleId>& samples);
