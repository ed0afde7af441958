/*
 * Reads files straight from disk for the duplicate search. ExamineFile builds a whole
 * TDuplicateFile from a fresh analysis and throws Exception with the reason when it cannot.
 * ComparableAudioOf and PowerSpectrumOf decode only the sound or only a spectrum of the opening,
 * and give nullptr instead of throwing. Each holds a TQuietDecoderLog while it decodes.
 */
#include "duplicates/FileExamination.h"

#include "analysis/SampleAnalyser.h"
#include "audio/AudioEngine.h"
#include "audio/QuietDecoderLog.h"
#include "core/Exception.h"
#include "db/JulianDay.h"

#include <QDateTime>
#include <QFileInfo>
#include <exception>

TDuplicateFile ExamineFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        throw Exception(QStringLiteral("not a readable file"));
    TQuietDecoderLog quiet;
    const TSampleAnalysis analysis = AnalyseSample(path);
    if (!analysis.IsValid())
        throw Exception(analysis.Error);
    TDuplicateFile file;
    file.Path = path;
    file.Size = info.size();
    // An invalid modification time leaves ModifiedDay as the struct sets it, rather than storing a
    // day derived from a meaningless time.
    if (const QDateTime modified = info.lastModified(); modified.isValid())
        file.ModifiedDay = EpochMsecsToJulianDay(modified.toMSecsSinceEpoch());
    file.SampleRate = analysis.SampleRate;
    file.Channels = analysis.Channels;
    // The bit depth is read from the stream info in a second read of the file, not taken from the
    // analysis.
    file.BitsPerSample = ReadStreamInfo(AnalysisDecoders(), path).BitsPerSample;
    file.Seconds = analysis.DurationSeconds;
    file.Lossy = IsLossyExtension(info.suffix());
    file.AudioHash = analysis.Fingerprint;
    file.Features = analysis.Features;
    file.Thumbnail = analysis.Thumbnail;
    return file;
}

std::shared_ptr<const TComparableAudio> ComparableAudioOf(const QString& path) {
    TQuietDecoderLog quiet;
    try {
        return std::make_shared<const TComparableAudio>(
            ComparableAudio(DecodeSample(AnalysisDecoders(), path)));
    } catch (const Exception&) {
        return nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::shared_ptr<const TPowerSpectrum> PowerSpectrumOf(const QString& path) {
    constexpr double Seconds = 10; // a sound's bandwidth shows long before that
    TQuietDecoderLog quiet;
    try {
        // Only the first ten seconds are decoded, so a long file costs no more than a short one
        // here.
        const TDecodedSample sample = DecodeOpening(AnalysisDecoders(), path, Seconds);
        return std::make_shared<const TPowerSpectrum>(MeanPowerSpectrum(sample.Mono(), sample.SampleRate));
    } catch (const std::exception&) {
        return nullptr;
    }
}
