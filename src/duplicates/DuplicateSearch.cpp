#include "duplicates/DuplicateSearch.h"

#include "analysis/AnalysisBytes.h"
#include "db/SqliteConnection.h"
#include "duplicates/LibraryDuplicates.h"

#include <QDir>

std::vector<TAnalysedSample> SamplesUnder(std::vector<TAnalysedSample> samples, const QString& folder) {
    QString prefix = QDir::cleanPath(folder);
    if (!prefix.endsWith(QLatin1Char('/')))
        prefix += QLatin1Char('/');
    std::erase_if(samples, [&](const TAnalysedSample& sample) { return !sample.Path.startsWith(prefix); });
    return samples;
}

namespace {

// Only the groups' members go back to the window: a library's every analysed
// sample would be copied and freed on the window's thread, which at a million
// samples holds it up for a good part of a second. They are freed here instead.
void KeepGroupMembersOnly(TDuplicateSearchOutcome& outcome) {
    std::vector<TAnalysedSample> members;
    for (TDuplicateGroup& group : outcome.Groups)
        for (TDuplicateMember& member : group.Members) {
            members.push_back(std::move(outcome.Samples[member.File]));
            member.File = members.size() - 1;
        }
    outcome.Samples = std::move(members);
}

} // namespace

TDuplicateSearchOutcome SearchLibraryDuplicates(const TDuplicateSearchRequest& request,
                                                const std::atomic<bool>& cancel) {
    TDuplicateSearchOutcome outcome;
    try {
        TLibraryConnection connection;
        connection.SetDatabaseName(request.LibraryPath);
        connection.Open();
        if (request.Remember)
            connection.PrepareForBackgroundWriting(); // waits for the window's short writes
        outcome.Samples = AnalysedSamples(connection, FeaturesVersion);
        if (!request.Folder.isEmpty())
            outcome.Samples = SamplesUnder(std::move(outcome.Samples), request.Folder);
        const auto cancelled = [&cancel] { return cancel.load(std::memory_order_relaxed); };
        outcome.Groups =
            FindLibraryDuplicates(outcome.Samples, request.Remember ? &connection : nullptr, cancelled);
        outcome.Cancelled = cancelled();
        outcome.Searched = outcome.Samples.size();
        KeepGroupMembersOnly(outcome);
    } catch (const std::exception& error) {
        outcome.Groups.clear();
        outcome.Error = QString::fromUtf8(error.what());
    }
    return outcome;
}
