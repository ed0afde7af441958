#pragma once

#include "preview/PreviewFit.h"

#include <QString>

class TAudioDecoders;
struct TSampleAnalysis;

// What a fresh analysis of a file tells the preview, as the library would
// store it: a loop's tempo, the key or a one-shot's note, the category and the
// level of the whole file.
TSampleFacts SampleFactsOf(const TSampleAnalysis& analysis);

// The level of the first seconds of file; empty (played as it is) when the file
// cannot be read. The first second is the stand-in until an analysis has
// measured a sample; a REX loop's render is measured whole.
TLevelFacts LevelOf(const TAudioDecoders& decoders, const QString& file, double seconds);
inline constexpr double QuickLevelSeconds = 1;
