/*
 * Renders a file offline as the preview would play it. Ordinary files are analysed, fitted to the
 * song and streamed once into a buffer. REX files are first rendered to a temporary WAV at the
 * song's tempo and measured whole. Both paths end in Play, which reads the decoder through the
 * preview's stream until it ends or reaches thirty minutes.
 */
#include "preview/PreviewRender.h"

#include "analysis/AnalysisModel.h"
#include "analysis/DecodedSample.h"
#include "analysis/SampleAnalyser.h"
#include "audio/AudioDecoders.h"
#include "audio/AudioStream.h"
#include "audio/StreamRender.h"
#include "preview/AnalysedFacts.h"
#include "preview/PreviewFit.h"
#include "rex/Rex.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>

namespace {

// Longer than any preview anyone listens to: a guard against an endless stream.
constexpr double MaxRenderSeconds = 30 * 60;

bool IsRexFile(const QString& file) {
    // Only the file suffix decides, in any letter case.
    const QString extension = QFileInfo(file).suffix().toLower();
    return extension == QLatin1String("rx2") || extension == QLatin1String("rex") ||
           extension == QLatin1String("rcy");
}

TSampleFacts FactsOf(const QString& file, const TAudioDecoders& decoders) {
    const TSampleAnalysis analysis = AnalyseSample(file, decoders, TAnalysisModel::Builtin());
    if (analysis.IsValid())
        return SampleFactsOf(analysis);
    // A file the analysis refuses (too long, say) may still play, as it is.
    TSampleFacts facts;
    facts.Level = LevelOf(decoders, file, QuickLevelSeconds);
    // This level covers only the first second, so FitToSong never raises it.
    facts.QuickLevel = true;
    return facts;
}

TPreviewRender Play(const QString& file, const TStreamShaping& shaping, const TAudioDecoders& decoders) {
    std::unique_ptr<TAudioDecoder> decoder = decoders.Open(file);
    const int rate = decoder->SampleRate();
    const std::atomic<bool> once = false;
    TAudioStream stream(std::move(decoder), rate, once, shaping, TAudioStream::TFeeding::Caller);
    return {rate, RenderWhole(stream, int64_t(MaxRenderSeconds * rate))};
}

} // namespace

TPreviewRender RenderPreview(const QString& file, const TPreviewSettings& settings,
                             const TAudioDecoders& decoders) {
    if (!IsRexFile(file))
        return Play(file, FitToSong(settings, FactsOf(file, decoders)).Shaping, decoders);
    // The temporary folder and the render inside it are deleted when this function returns, after
    // Play has read them.
    const QTemporaryDir folder;
    const QString render = folder.filePath(QStringLiteral("RexPreview.wav"));
    TRex().RenderToFile(file, render, RexTempoFor(settings));
    TSampleFacts facts;
    facts.Rex = true;
    // Passing MaxDecodedSeconds as the length measures the whole render rather than its first
    // second.
    facts.Level = LevelOf(decoders, render, MaxDecodedSeconds);
    return Play(render, FitToSong(settings, facts).Shaping, decoders);
}
