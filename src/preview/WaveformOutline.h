#pragma once

#include "analysis/SoundBands.h"

#include <QList>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <cstdint>
#include <optional>

class QPainter;
struct TPreviewColors;

// The amplitude outline of one channel across a picture: every pixel column keeps
// a running high and low, and a finished column is joined to the previous one so
// that the whole outline is one unbroken path. Values are fed block by block, so
// memory does not grow with the file. Frame k lies at x = k × Step. Asked to,
// it also measures each column's band balance, and draws each column in its tint.
class TWaveformOutline {
public:
    TWaveformOutline(int Width, int Height, int64_t Frames);

    // False when there are fewer than two frames: nothing but the centre line is drawn.
    bool HasOutline() const { return FLast >= 1; }
    // Zoomed in so far that each frame has 4 pixels or more: every sample shows a square.
    bool Markers() const { return FMarkers; }

    // Measures the bands of the values to come: frames of Channels interleaved values at SampleRate.
    void MeasureBands(double SampleRate, int Channels);
    void Start(float First) { FHi = FLo = First; }
    // Adds Count frames whose first-channel values lie Stride floats apart (the
    // frame's channels, when bands are measured).
    void Add(const float* Values, int64_t Count, int Stride);
    // The centre line and the columns completed so far.
    void Draw(QPainter& Painter, const TPreviewColors& Colors) const;
    // The band balance of each column completed so far; none unless measured.
    const QList<TBandShares>& ColumnBands() const { return FColumnBands; }

private:
    int Y(float V) const;
    int64_t LastFrameOfColumn() const;
    void AddToColumn(const float* Values, int64_t Count, int Stride);
    void CompleteColumn();
    void LineTo(const QPoint& Point);
    void AddToBands(const float* Values, int64_t Count, int Stride);
    void DrawInBands(QPainter& Painter, const TPreviewColors& Colors) const;

    int FWidth;
    int FCentre;
    int FScale;
    int64_t FLast;
    double FStep = 0.0;
    bool FMarkers = false;
    double FX = 0.0;
    int64_t FIndex = 1; // the next frame; frame 0 starts the first column
    int FColumn = 1;
    int64_t FColumnLastFrame = 0;
    float FHi = 0.0f;
    float FLo = 0.0f;
    QPoint FPrevHi;
    QPoint FPrevLo;
    QPolygon FPath;
    QList<QRect> FMarkerSquares;
    std::optional<TBandSplitter> FBands;
    int FBandChannels = 1;
    int FBandStep = 1; // frames averaged into one value for the bands
    int FBandFrames = 0;
    float FBandSum = 0;
    QList<TBandShares> FColumnBands;
    QList<int> FColumnPathStarts; // where each column's points begin in FPath
};
