/*
 * Decodes each labelled drum hit, writes it back in every form of Forms through libsndfile,
 * examines the written files and runs the duplicate finder over all of them together. Generate
 * records, for each written file, which hit and which form it came from, in three parallel
 * vectors. ScoreGeneratedCopies then maps files to their groups and reports every group holding
 * more than one hit. It also prints, per form, the share of copies grouped with the form-0
 * original of the same hit.
 */
#include "GeneratedCopies.h"

#include "LabelledTables.h"
#include "analysis/DecodedSample.h"
#include "analysis/MonoResampler.h"
#include "analysis/SampleAnalyser.h"
#include "duplicates/DuplicateFinder.h"
#include "duplicates/FileExamination.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <sndfile.h>

namespace {

// Make turns the decoded sound into the copy's samples; Format is handed to sf_open as the file's
// container and encoding.
struct TCopyForm {
    const char* Name;
    const char* Extension;
    int Format; // libsndfile's
    TDecodedSample (*Make)(const TDecodedSample&);
};

TDecodedSample Same(const TDecodedSample& sound) {
    return sound;
}

// 0.5012 is the amplitude gain of −6 dB, since 10^(−6/20) ≈ 0.5012.
TDecodedSample TurnedDown6dB(const TDecodedSample& sound) {
    TDecodedSample copy = sound;
    for (float& x : copy.Interleaved)
        x *= 0.5012f;
    return copy;
}

// SampleRate / 40 frames is 25 ms; at 44100 Hz integer division gives 1102 frames, times Channels
// zero samples inserted at the front, so every channel starts silent.
TDecodedSample SilenceBefore25ms(const TDecodedSample& sound) {
    TDecodedSample copy = sound;
    copy.Interleaved.insert(copy.Interleaved.begin(), size_t(sound.SampleRate / 40 * sound.Channels), 0.0f);
    return copy;
}

// Each channel is pulled out of the interleaved samples at stride Channels from its own index,
// resampled alone, and written back at the same stride.
TDecodedSample At48kHz(const TDecodedSample& sound) {
    TDecodedSample copy;
    copy.SampleRate = 48000;
    copy.Channels = sound.Channels;
    for (int channel = 0; channel < sound.Channels; ++channel) {
        std::vector<float> one;
        for (size_t i = size_t(channel); i < sound.Interleaved.size(); i += size_t(sound.Channels))
            one.push_back(sound.Interleaved[i]);
        const std::vector<float> resampled = ResampleMono(one, sound.SampleRate, copy.SampleRate);
        copy.Interleaved.resize(resampled.size() * size_t(sound.Channels));
        for (size_t i = 0; i < resampled.size(); ++i)
            copy.Interleaved[i * size_t(sound.Channels) + size_t(channel)] = resampled[i];
    }
    return copy;
}

// Sample rate kept, channels folded into one through Mono().
TDecodedSample MixedDown(const TDecodedSample& sound) {
    TDecodedSample copy;
    copy.SampleRate = sound.SampleRate;
    copy.Channels = 1;
    copy.Interleaved = sound.Mono();
    return copy;
}

// The forms the shared pairs hold, each made of every labelled hit.
const TCopyForm Forms[] = {
    {"original", "wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, Same},
    {"FLAC", "flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, Same},
    {"24-bit", "wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, Same},
    {"MP3", "mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, Same},
    {"Vorbis", "ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, Same},
    {"48 kHz", "wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, At48kHz},
    {"-6 dB", "wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, TurnedDown6dB},
    {"25 ms of silence before", "wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, SilenceBefore25ms},
    {"mixed down (stereo hits)", "wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, MixedDown},
};

// True only when every frame was written and sf_close succeeded; the file is closed even after a
// short write.
bool Write(const QString& path, const TDecodedSample& sound, int format) {
    SF_INFO info = {};
    info.samplerate = sound.SampleRate;
    info.channels = sound.Channels;
    info.format = format;
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!file)
        return false;
    // sf_writef_float counts frames, so the frame count is used, not the number of interleaved
    // samples.
    const sf_count_t frames = sf_count_t(sound.Frames());
    const bool written = sf_writef_float(file, sound.Interleaved.data(), frames) == frames;
    return sf_close(file) == 0 && written;
}

// All three vectors grow together in Generate, so one index names the same file in each.
struct TGenerated {
    std::vector<TDuplicateFile> Files;
    std::vector<size_t> HitOf;  // by file
    std::vector<size_t> FormOf; // by file, into Forms
};

// A hit that cannot be decoded is skipped without a message, as is a form that Write cannot
// produce.
TGenerated Generate(const QString& folder, const QList<TLabelRow>& hits, const QTemporaryDir& into) {
    TGenerated made;
    for (size_t hit = 0; hit < size_t(hits.size()); ++hit) {
        TDecodedSample sound;
        try {
            sound =
                DecodeSample(AnalysisDecoders(), folder + QLatin1Char('/') + hits[qsizetype(hit)]["file"]);
        } catch (const std::exception&) {
            continue;
        }
        for (size_t form = 0; form < std::size(Forms); ++form) {
            // A mono hit has nothing to mix down, so that form would only repeat the original.
            if (Forms[form].Make == MixedDown && sound.Channels == 1)
                continue;
            // Names are hit-form.extension, e.g. 3-6.wav for hit 3 turned down 6 dB, so no two
            // files collide.
            const QString path = into.filePath(
                QStringLiteral("%1-%2.%3").arg(hit).arg(form).arg(QLatin1String(Forms[form].Extension)));
            try {
                if (!Write(path, Forms[form].Make(sound), Forms[form].Format))
                    continue;
                made.Files.push_back(ExamineFile(path));
                made.HitOf.push_back(hit);
                made.FormOf.push_back(form);
            } catch (const std::exception&) {
                std::printf("  cannot read back %s\n", qPrintable(path));
            }
        }
    }
    return made;
}

} // namespace

void ScoreGeneratedCopies(const QString& drumsFolder) {
    const QList<TLabelRow> hits = ReadLabelTable(drumsFolder + QStringLiteral("/labels.tsv"));
    if (hits.isEmpty()) {
        std::printf("generated copies: %s/labels.tsv not found; skipped\n", qPrintable(drumsFolder));
        return;
    }
    std::printf("Copies made of the %lld drum hits in %s, each found beside its original:\n",
                static_cast<long long>(hits.size()), qPrintable(drumsFolder));
    // The folder and its files are removed when this function returns; every read through sources
    // happens before then.
    const QTemporaryDir into;
    const TGenerated made = Generate(drumsFolder, hits, into);
    TDuplicateSources sources;
    sources.HashOf = [&](size_t i) { return ContentHash(made.Files[i].Path); };
    sources.AudioOf = [&](size_t i) { return ComparableAudioOf(made.Files[i].Path); };
    // SIZE_MAX marks a file that no group took.
    std::vector<size_t> groupOf(made.Files.size(), SIZE_MAX);
    const std::vector<TDuplicateGroup> groups = FindDuplicates(made.Files, sources);
    int mixed = 0;
    for (size_t g = 0; g < groups.size(); ++g) {
        std::set<size_t> hitsOfGroup;
        for (const TDuplicateMember& member : groups[g].Members) {
            groupOf[member.File] = g;
            hitsOfGroup.insert(made.HitOf[member.File]);
        }
        // A group whose members all come from one hit is the expected outcome.
        if (hitsOfGroup.size() < 2)
            continue;
        ++mixed;
        std::printf("  one group holds"); // a hit of two kits at two levels is one recording
        for (const size_t hit : hitsOfGroup)
            std::printf(" %s", qPrintable(hits[qsizetype(hit)]["file"]));
        std::printf("\n");
    }
    // Only written form-0 files enter this map, so copies of a hit whose original is missing are
    // not counted.
    std::map<size_t, size_t> originalOf; // hit -> file
    for (size_t file = 0; file < made.Files.size(); ++file)
        if (made.FormOf[file] == 0)
            originalOf[made.HitOf[file]] = file;
    int nearFound = 0, nearAll = 0;
    for (size_t form = 1; form < std::size(Forms); ++form) {
        int found = 0, all = 0;
        for (size_t file = 0; file < made.Files.size(); ++file) {
            if (made.FormOf[file] != form || !originalOf.count(made.HitOf[file]))
                continue;
            ++all;
            // The SIZE_MAX test keeps two ungrouped files from counting as grouped together.
            found += groupOf[file] != SIZE_MAX && groupOf[file] == groupOf[originalOf[made.HitOf[file]]];
        }
        // Forms 1 and 2 (FLAC, 24-bit) are lossless rewrites and must all be found; the later
        // forms alter the sound and need 90 %.
        PrintShare(Forms[form].Name, found, all, form <= 2 ? "100 %" : ">= 90 %");
        if (form > 2) {
            nearFound += found;
            nearAll += all;
        }
    }
    PrintShare("near copies in all", nearFound, nearAll, ">= 90 %");
    // Prints the count of mixed groups against the total number of groups.
    std::printf("  %-52s %d of %zu   target 0\n", "groups holding two different hits", mixed, groups.size());
}
