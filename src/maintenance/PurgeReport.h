#pragma once

#include "maintenance/ObsoleteSampleSearch.h"

#include <QList>
#include <QSet>
#include <QString>

// What the purge tells the user about the samples that carry their own work
// (ratings, comments, tags or groups): it asks before removing them and names
// them once they are gone.

QList<qint64> SampleIDs(const QList<TObsoleteSample>& samples);

// The samples whose ID is among annotatedIDs.
QList<TObsoleteSample> AnnotatedOnes(const QList<TObsoleteSample>& samples, const QSet<qint64>& annotatedIDs);

// Asks whether the annotated samples are to be removed with the others.
QString RemoveAnnotatedQuestion(const QList<TObsoleteSample>& annotated);

// How many samples were removed, which of them carried the user's work, and how
// many such samples were kept.
QString PurgeSummaryText(qsizetype removed, const QList<TObsoleteSample>& annotatedRemoved,
                         qsizetype annotatedKept);
