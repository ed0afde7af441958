#pragma once

#include <QString>
#include <functional>

class TAudioEngine;
class TRex;
class TSamplePreviewFrame;
class TSamplesDatabase;
struct TSampleData;

// What happens when a sample gets the focus or is to be played: REX loops are
// rendered to a WAV file first, playable samples are played (when auto preview
// is on) and counted as previewed, and the preview panel shows the sample.
class TSamplePreviewer {
public:
    TSamplePreviewer(TAudioEngine& Audio, const TRex& Rex, TSamplesDatabase& DB, const QString& DataPath,
                     TSamplePreviewFrame& Panel);

    // Read at every focus change: whether a focused sample starts playing.
    std::function<bool()> AutoPreview;
    // Set while the main window selects a sample in code: only the panel follows.
    bool SuppressAutoPreview = false;

    void SampleListFocusChanged(const TSampleData& Sample);
    void PlaySample(const TSampleData& Sample);
    // Renders a REX loop to the preview file; raises ERex when the loop cannot be
    // read, a file error when the preview file cannot be written.
    // False when a request made while this one cleared the panel rendered instead.
    bool RenderRexPreview(const QString& FileName);
    // The engine stops and lets go of its file.
    void Stop();

    static QString GetSampleFileName(const TSampleData& Sample);
    // What the user is told when a sample's file is no longer where the library says.
    static QString FileMissingText();
    QString RexPreviewFileName() const;

private:
    void RecordPreview(qint64 sampleID);
    int RenderedDuration(int recorded) const;

    TAudioEngine& FAudio;
    const TRex& FRex;
    TSamplesDatabase& FDB;
    QString FDataPath;
    TSamplePreviewFrame& FPanel;
    int FNumberInRenderQueue = 0;
};
