#pragma once

#include "core/PreviewSettings.h"
#include "db/SampleCache.h"
#include "preview/BeatClock.h"
#include "preview/PreviewFit.h"

#include <QString>
#include <functional>

class TAudioEngine;
class TLinkSession;
class TRex;
class TSamplePreviewFrame;
class TSamplesDatabase;

// What happens when a sample gets the focus or is to be played: REX loops are
// rendered to a WAV file first, playable samples are played (when auto preview
// is on) and counted as previewed, and the preview panel shows the sample.
// Each sample plays fitted to the song (TPreviewFit): at an even level, loops at
// the song's tempo, pitched sounds in its key, as the preview settings say.
class TSamplePreviewer {
public:
    TSamplePreviewer(TAudioEngine& Audio, const TRex& Rex, TSamplesDatabase& DB, const QString& DataPath,
                     TSamplePreviewFrame& Panel);

    // Read at every focus change: whether a focused sample starts playing.
    std::function<bool()> AutoPreview;
    // Set while the main window selects a sample in code: only the panel follows.
    bool SuppressAutoPreview = false;
    // Read at every focus and play: why the samples of a folder cannot be
    // reached now (their drive is not connected); empty when they can.
    std::function<QString(const QString& folder)> WhyUnavailable;

    void SampleListFocusChanged(const TSampleData& Sample);
    void PlaySample(const TSampleData& Sample);
    // Renders a REX loop to the preview file, at Tempo (thousandths of a BPM; 0 for
    // its own); raises ERex when the loop cannot be read, a file error when the
    // preview file cannot be written.
    // False when a request made while this one cleared the panel rendered instead.
    bool RenderRexPreview(const QString& FileName, std::uint32_t Tempo = 0);
    // The engine stops and lets go of its file.
    void Stop();

    const TPreviewSettings& Settings() const { return FSettings; }
    // New settings fit the playing sample anew at once.
    void SetSettings(const TPreviewSettings& Settings);
    // While this session is enabled, loops started on the beat start on its beat.
    void FollowSession(const TLinkSession* Session) { FSession = Session; }
    // The analysis stored results: a sample playing at its first second's level
    // gets the measured one.
    void AnalysisStored();

    static QString GetSampleFileName(const TSampleData& Sample);
    // What the user is told when a sample's file is no longer where the library says.
    static QString FileMissingText();
    QString RexPreviewFileName() const;

private:
    void RecordPreview(qint64 sampleID);
    QString Unavailable(const TSampleData& Sample) const;
    int RenderedDuration(int recorded) const;
    // What plays for Sample: its file, or a REX loop's render.
    QString PlayedFileName(const TSampleData& Sample) const;
    TPreviewFit FitOf(const TSampleData& Sample);
    void Refit();
    void RerenderRexLoop();
    // The output frame a sample starts at: a loop's on the beat when asked for
    // (the Link session's beat while one is followed), else at once.
    uint64_t StartClock();

    TAudioEngine& FAudio;
    const TRex& FRex;
    TSamplesDatabase& FDB;
    QString FDataPath;
    TSamplePreviewFrame& FPanel;
    int FNumberInRenderQueue = 0;
    TPreviewSettings FSettings;
    // The sample last fitted, and how: a change of settings or of its level fits it anew.
    qint64 FFittedID = 0;
    TSampleData FFitted;
    TSampleFacts FFacts;
    TPreviewFit FFit;
    TBeatClock FBeatClock;
    const TLinkSession* FSession = nullptr;
};
