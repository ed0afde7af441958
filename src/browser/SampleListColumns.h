#pragma once

#include "db/SampleCache.h"
#include "db/SampleListQuery.h"

#include <QString>
#include <Qt>

// The sample list's columns by their design index, which the settings, the sort
// column and the code use whatever order the user gives them on screen.
enum TSampleColumn {
    scName,
    scExtension,
    scType,
    scChannels,
    scBits,
    scSampleRate,
    scTempo,
    scTimeSignature,
    scRootNote,
    scDuration,
    scSize,
    scDateModified,
    scRating,
    scComment,
    scPath,
    scDetectedTempo,
    scKey,
    scLoudness,
    scCategory,
    scWaveform, // drawn from the stored outline; not sortable
};
constexpr int SampleColumnCount = scWaveform + 1;
// A column sorts by the order of the same design index; the waveform has none.
static_assert(SampleOrderCount == scWaveform && int(scDateModified) == int(soModifiedDateTime) &&
              int(scCategory) == int(soCategory));
constexpr bool IsSortableColumn(int column) {
    return column >= 0 && column < SampleOrderCount;
}
constexpr int RatingColumnMinWidth = 91;

struct TSampleColumnInfo {
    const char* Caption;
    Qt::Alignment Alignment;
    int Width;
    bool Visible;
};

const TSampleColumnInfo& SampleColumnInfo(int AColumn);

// The text a cell shows; "---" for a value the sample lacks.
QString SampleColumnText(const TSampleData& AData, int AColumn);

// Where the file lies: the folder with a trailing "/", the name and the extension.
QString SampleFileName(const TSampleData& AData);
