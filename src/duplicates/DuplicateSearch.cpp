/*
 * Runs one duplicate search of a library on a connection of its own. It reads the analysed samples
 * and narrows them to a folder when asked. FindLibraryDuplicates then groups them, and is given
 * the connection to remember through only when the request allows writing. The search then counts
 * what it searched and reads the rows the window lists. Any std::exception on the way becomes the
 * outcome's Error, with no groups.
 */
#include "duplicates/DuplicateSearch.h"

#include "analysis/AnalysisBytes.h"
#include "core/ReleaseInBackground.h"
#include "db/SqliteConnection.h"
#include "duplicates/LibraryDuplicates.h"
#include "duplicates/SearchPool.h"

#include <QDir>
#include <algorithm>

std::vector<TAnalysedSample> SamplesUnder(std::vector<TAnalysedSample> samples, const QString& folder) {
    // cleanPath drops a trailing slash, so one is added back: "/lib/drums/" and "/lib/drums" both
    // give "/lib/drums/", and "/lib/drums2/x.wav" is not taken as lying under "/lib/drums".
    QString prefix = QDir::cleanPath(folder);
    if (!prefix.endsWith(QLatin1Char('/')))
        prefix += QLatin1Char('/');
    std::erase_if(samples, [&](const TAnalysedSample& sample) { return !sample.Path.startsWith(prefix); });
    return samples;
}

TDuplicateSearchOutcome SearchLibraryDuplicates(const TDuplicateSearchRequest& request,
                                                const std::atomic<bool>& cancel) {
    TDuplicateSearchOutcome outcome;
    try {
        TLibraryConnection connection;
        connection.SetDatabaseName(request.LibraryPath);
        connection.SetOneThreadOnly(true);
        connection.Open();
        if (request.Remember)
            connection.PrepareForBackgroundWriting(); // waits for the window's short writes
        std::vector<TAnalysedSample> samples =
            AnalysedSamplesInHalves(connection, FeaturesVersion, TUnanalysedSamples::Taken);
        if (!request.Folder.isEmpty())
            samples = SamplesUnder(std::move(samples), request.Folder);
        const auto cancelled = [&cancel] { return cancel.load(std::memory_order_relaxed); };
        const std::vector<TDuplicateGroup> groups =
            FindLibraryDuplicates(samples, request.Remember ? &connection : nullptr, cancelled);
        // Read once after the search returns, so a cancel that arrives while the groups are still
        // being formed also marks the outcome cancelled.
        outcome.Cancelled = cancelled();
        outcome.Searched = samples.size();
        outcome.Unanalysed = size_t(std::count_if(samples.begin(), samples.end(),
                                                  [](const TAnalysedSample& s) { return !s.Analysed; }));
        outcome.Groups = DuplicateRowsOf(connection, samples, groups);
        ReleaseInBackground(SearchPool(), std::move(samples));
    } catch (const std::exception& error) {
        outcome.Groups.clear();
        outcome.Error = QString::fromUtf8(error.what());
    }
    return outcome;
}
