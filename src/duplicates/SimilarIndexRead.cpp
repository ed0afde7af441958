/*
 * Opens a single-thread connection of its own on the library file and reads the analysed samples
 * at FeaturesVersion. It builds the index from them, then hands the sample list to SearchPool to
 * be freed there. Any std::exception becomes the Error text, and Index stays empty.
 */
#include "duplicates/SimilarIndexRead.h"

#include "analysis/AnalysisBytes.h"
#include "core/ReleaseInBackground.h"
#include "db/AnalysedSamples.h"
#include "db/SqliteConnection.h"
#include "duplicates/LibraryDuplicates.h"
#include "duplicates/SearchPool.h"

TSimilarIndexRead ReadSimilarIndex(const QString& libraryPath) {
    TSimilarIndexRead read;
    try {
        TLibraryConnection connection;
        connection.SetDatabaseName(libraryPath);
        connection.SetOneThreadOnly(true);
        connection.Open();
        std::vector<TAnalysedSample> samples = AnalysedSamplesInHalves(connection, FeaturesVersion);
        read.Index = std::make_shared<const TSimilarIndex>(SimilarIndexOf(samples));
        // The samples are moved out, so the caller does not wait for them to be freed; the index
        // holds its own copy of the values.
        ReleaseInBackground(SearchPool(), std::move(samples));
    } catch (const std::exception& error) {
        read.Error = QString::fromUtf8(error.what());
    }
    return read;
}
