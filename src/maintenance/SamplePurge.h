#pragma once

#include <QList>

class TSamplesDatabase;

// Removes the samples with their ratings, comments, tags and group memberships,
// then the folders that no sample uses any more. Samples removed before a
// failure stay removed (the unit commits what it did); the failure is raised.
void PurgeSamples(TSamplesDatabase& db, const QList<qint64>& sampleIDs);
