#pragma once

#include "db/SampleCache.h"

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
};
constexpr int SampleColumnCount = scPath + 1;
constexpr int RatingColumnMinWidth = 91;

struct TSampleColumnInfo {
    const char* Caption;
    Qt::Alignment Alignment;
    int Width;
    bool Visible;
    const char* OrderKeys; // the ascending ORDER BY keys, comma separated
};

const TSampleColumnInfo& SampleColumnInfo(int AColumn);

// The text a cell shows; "---" for a value the sample lacks.
QString SampleColumnText(const TSampleData& AData, int AColumn);

// "ORDER BY ..." for the column, " DESC" on every key when descending; empty for
// a column outside the table (no sort column).
QString SampleOrderByClause(int AColumn, bool ADescending);

// Where the file lies: the folder with a trailing "/", the name and the extension.
QString SampleFileName(const TSampleData& AData);
