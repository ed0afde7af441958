#pragma once

#include "preview/PreviewFit.h"

#include <QString>

class TAudioDecoders;
struct TSampleData;

// What the library knows of a sample for fitting it to the song. A sample the
// analysis has not measured yet gets the level of the first second of
// levelFile (the file that plays: a REX loop's render), when it can be read.
TSampleFacts SampleFactsOf(const TSampleData& sample, const TAudioDecoders& decoders,
                           const QString& levelFile);
