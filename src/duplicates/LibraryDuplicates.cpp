#include "duplicates/LibraryDuplicates.h"

#include "analysis/AnalysisBytes.h"
#include "analysis/CategoryFeatures.h"
#include "core/Exception.h"
#include "duplicates/FileExamination.h"

#include <QHash>

namespace {

std::vector<float> FeaturesOf(const TAnalysedSample& sample) {
    try {
        return FeaturesFromBytes(sample.Features);
    } catch (const Exception&) {
        return {}; // a damaged record compares with nothing
    }
}

} // namespace

TDuplicateFile DuplicateFileOf(const TAnalysedSample& sample) {
    TDuplicateFile file;
    file.Path = sample.Path;
    file.Size = sample.Size;
    file.Modified = sample.Modified;
    file.SampleRate = sample.SampleRate;
    file.Channels = sample.Channels;
    file.BitsPerSample = sample.BitsPerSample;
    file.Seconds = sample.DurationMs / 1000.0;
    file.Lossy = IsLossyExtension(sample.Extension);
    file.Annotated = sample.Annotated;
    file.AudioHash = sample.Fingerprint;
    file.Features = FeaturesOf(sample);
    file.Thumbnail = sample.Thumbnail;
    return file;
}

std::vector<TDuplicateGroup> FindLibraryDuplicates(const std::vector<TAnalysedSample>& samples,
                                                   const std::function<bool()>& cancelled) {
    std::vector<TDuplicateFile> files;
    files.reserve(samples.size());
    for (const TAnalysedSample& sample : samples)
        files.push_back(DuplicateFileOf(sample));
    TDuplicateSources sources;
    sources.HashOf = [&](size_t index) { return ContentHash(files[index].Path); };
    sources.AudioOf = [&](size_t index) { return ComparableAudioOf(files[index].Path); };
    sources.Cancelled = cancelled;
    return FindDuplicates(files, sources);
}

TSimilarIndex SimilarIndexOf(const std::vector<TAnalysedSample>& samples) {
    TSimilarIndex index(CategoryFeatureCount);
    index.Reserve(samples.size());
    QHash<QString, int> categories;
    for (const TAnalysedSample& sample : samples) {
        auto category = categories.constFind(sample.Category);
        if (category == categories.cend())
            category = categories.insert(sample.Category, int(categories.size()));
        index.Add(sample.Sample.Value(), FeaturesOf(sample), *category, int(sample.FolderID));
    }
    return index;
}
