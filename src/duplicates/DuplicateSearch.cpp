#include "duplicates/DuplicateSearch.h"

#include "analysis/AnalysisBytes.h"
#include "core/ReleaseInBackground.h"
#include "db/SqliteConnection.h"
#include "duplicates/LibraryDuplicates.h"
#include "duplicates/SearchPool.h"

#include <QDir>
#include <future>
#include <iterator>

std::vector<TAnalysedSample> SamplesUnder(std::vector<TAnalysedSample> samples, const QString& folder) {
    QString prefix = QDir::cleanPath(folder);
    if (!prefix.endsWith(QLatin1Char('/')))
        prefix += QLatin1Char('/');
    std::erase_if(samples, [&](const TAnalysedSample& sample) { return !sample.Path.startsWith(prefix); });
    return samples;
}

namespace {

// Reading a million analysed samples is most of a search's time, so the upper
// half of the identifiers is read at the same time on a connection of its own.
std::vector<TAnalysedSample> ReadAnalysedSamples(TLibraryConnection& connection) {
    const TSampleIdRange all = SampleIdRange(connection);
    const qint64 middle = all.First + (all.Last - all.First) / 2;
    auto upperHalf = std::async(std::launch::async, [&] {
        TLibraryConnection other;
        other.SetDatabaseName(connection.DatabaseName());
        other.SetOneThreadOnly(true);
        other.Open();
        return AnalysedSamples(other, FeaturesVersion, {middle + 1, all.Last});
    });
    std::vector<TAnalysedSample> samples = AnalysedSamples(connection, FeaturesVersion, {all.First, middle});
    std::vector<TAnalysedSample> upper = upperHalf.get();
    samples.insert(samples.end(), std::make_move_iterator(upper.begin()),
                   std::make_move_iterator(upper.end()));
    return samples;
}

} // namespace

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
        std::vector<TAnalysedSample> samples = ReadAnalysedSamples(connection);
        if (!request.Folder.isEmpty())
            samples = SamplesUnder(std::move(samples), request.Folder);
        const auto cancelled = [&cancel] { return cancel.load(std::memory_order_relaxed); };
        const std::vector<TDuplicateGroup> groups =
            FindLibraryDuplicates(samples, request.Remember ? &connection : nullptr, cancelled);
        outcome.Cancelled = cancelled();
        outcome.Searched = samples.size();
        outcome.Groups = DuplicateRowsOf(connection, samples, groups);
        ReleaseInBackground(SearchPool(), std::move(samples));
    } catch (const std::exception& error) {
        outcome.Groups.clear();
        outcome.Error = QString::fromUtf8(error.what());
    }
    return outcome;
}
