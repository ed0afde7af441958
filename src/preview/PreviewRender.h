#pragma once

#include "core/PreviewSettings.h"

#include <QString>
#include <vector>

class TAudioDecoders;

// What the preview plays for a file, rendered without an output: interleaved
// stereo at the file's own rate (a REX loop's at its render's rate).
struct TPreviewRender {
    int SampleRate = 0;
    std::vector<float> Frames;
};

// Analyses file as the library would, fits it to the song as the preview does
// and plays it once through the preview's stream (stretcher, pitch shift and
// level included); a REX loop is rendered from its slices at the song's tempo
// first. Raises Exception (EAudioDecodeError, ERex, …) for a file it cannot play.
TPreviewRender RenderPreview(const QString& file, const TPreviewSettings& settings,
                             const TAudioDecoders& decoders);
