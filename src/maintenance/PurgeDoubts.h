#pragma once

#include "maintenance/ObsoleteSampleSearch.h"

#include <QList>
#include <QString>

// Found samples that may well not be obsolete: every sample of a scan folder
// missing (an unmounted drive leaves an empty mount point, which passes for the
// folder), or more than half of the library outside the scan folders (a library
// filled by a scan that recorded no folders). The wizard asks about each group
// and leaves it out unless the user confirms.
struct TPurgeDoubt {
    QString Question;
    TObsoleteReason Reason = TObsoleteReason::MissingFile;
    QString Directory; // for missing files: the scan directory they lie under
};

QList<TPurgeDoubt> PurgeDoubts(const TObsoleteSampleSearch& search);

// The found samples without those the doubt is about.
QList<TObsoleteSample> WithoutDoubted(QList<TObsoleteSample> found, const TPurgeDoubt& doubt);
