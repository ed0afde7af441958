#pragma once

#include <QSet>

class TSamplesDatabase;

// The samples that carry the user's own work: a rating, a comment, a tag or a
// group. Removing one of them loses more than an entry of the index.
QSet<qint64> AnnotatedSampleIDs(TSamplesDatabase& db);
