#include "preview/WaveformOutline.h"

#include "preview/PreviewColors.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

TWaveformOutline::TWaveformOutline(int Width, int Height, int64_t Frames)
    : FWidth(Width), FCentre(Height / 2), FScale(Height / 2 - 3), FLast(Frames - 1) {
    if (HasOutline()) {
        FStep = double(Width - 1) / double(FLast);
        FMarkers = FStep >= 4.0;
        FColumnLastFrame = LastFrameOfColumn();
    }
}

// The last frame k with k × Step ≤ Column: the frames up to it fall in the current column.
int64_t TWaveformOutline::LastFrameOfColumn() const {
    if (FStep <= 0.0)
        return INT64_MAX; // a picture one pixel wide: everything stays in the first column
    auto k = int64_t(std::floor(FColumn / FStep));
    while (double(k + 1) * FStep <= FColumn)
        ++k;
    while (k > 0 && double(k) * FStep > FColumn)
        --k;
    return k;
}

// The bands are measured at about the analysis's rate, as the list's thumbnails
// are: frames are averaged in twos at 44.1 and 48 kHz, in fours at 88.2 and 96.
void TWaveformOutline::MeasureBands(double SampleRate, int Channels) {
    if (SampleRate > 0 && Channels > 0) {
        FBandStep = std::max(1, int(SampleRate / 22050));
        FBands.emplace(SampleRate / FBandStep);
        FBandChannels = Channels;
    }
}

void TWaveformOutline::Add(const float* Values, int64_t Count, int Stride) {
    while (Count > 0) {
        const int64_t inColumn = std::min(Count, FColumnLastFrame - FIndex + 1);
        if (inColumn > 0) {
            AddToColumn(Values, inColumn, Stride);
            FIndex += inColumn;
            Values += inColumn * Stride;
            Count -= inColumn;
            continue;
        }
        FX = double(FIndex) * FStep;
        CompleteColumn();
        FColumnLastFrame = LastFrameOfColumn();
        FHi = FLo = *Values;
        ++FIndex;
        Values += Stride;
        --Count;
    }
}

namespace {

// The running high and low of a column, in four independent lanes so that the
// processor need not wait for one comparison before the next. "v > hi ? v : hi"
// never takes a NaN, exactly as one running pair would not; it is also what the
// SSE max and min instructions do, so both paths agree to the bit.
struct TColumnRange {
    float Hi[4];
    float Lo[4];

    TColumnRange(float hi, float lo) : Hi{hi, hi, hi, hi}, Lo{lo, lo, lo, lo} {}
    void Take(int lane, float v) {
        Hi[lane] = v > Hi[lane] ? v : Hi[lane];
        Lo[lane] = v < Lo[lane] ? v : Lo[lane];
    }
    void Merge(float& hi, float& lo) const {
        hi = Hi[0];
        lo = Lo[0];
        for (int lane = 1; lane < 4; ++lane) {
            hi = Hi[lane] > hi ? Hi[lane] : hi;
            lo = Lo[lane] < lo ? Lo[lane] : lo;
        }
    }
};

#if defined(__SSE2__)
// Mono and stereo files, the common ones, four frames at a time. Returns the
// number of frames taken.
int64_t TakeVectors(TColumnRange& range, const float* values, int64_t count, int stride) {
    if (stride > 2 || count < 4)
        return 0;
    __m128 hi = _mm_loadu_ps(range.Hi);
    __m128 lo = _mm_loadu_ps(range.Lo);
    int64_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const float* p = values + i * stride;
        const __m128 v = stride == 1
                             ? _mm_loadu_ps(p)
                             : _mm_shuffle_ps(_mm_loadu_ps(p), _mm_loadu_ps(p + 4), _MM_SHUFFLE(2, 0, 2, 0));
        hi = _mm_max_ps(v, hi);
        lo = _mm_min_ps(v, lo);
    }
    _mm_storeu_ps(range.Hi, hi);
    _mm_storeu_ps(range.Lo, lo);
    return i;
}
#else
int64_t TakeVectors(TColumnRange&, const float*, int64_t, int) {
    return 0;
}
#endif

} // namespace

void TWaveformOutline::AddToColumn(const float* Values, int64_t Count, int Stride) {
    if (FBands)
        AddToBands(Values, Count, Stride);
    TColumnRange range(FHi, FLo);
    int64_t i = TakeVectors(range, Values, Count, Stride);
    for (; i + 4 <= Count; i += 4)
        for (int lane = 0; lane < 4; ++lane)
            range.Take(lane, Values[(i + lane) * Stride]);
    for (; i < Count; ++i)
        range.Take(0, Values[i * Stride]);
    range.Merge(FHi, FLo);
}

// The channels of FBandStep frames averaged into one value.
void TWaveformOutline::AddToBands(const float* Values, int64_t Count, int Stride) {
    const int channels = std::min(FBandChannels, Stride);
    const float scale = 1.0f / float(channels * FBandStep);
    for (int64_t i = 0; i < Count; ++i) {
        const float* frame = Values + i * Stride;
        for (int channel = 0; channel < channels; ++channel)
            FBandSum += frame[channel];
        if (++FBandFrames == FBandStep) {
            FBands->Add(FBandSum * scale);
            FBandSum = 0;
            FBandFrames = 0;
        }
    }
}

int TWaveformOutline::Y(float V) const {
    // A broken float file may hold NaN or huge values; they are drawn at the
    // centre or just beyond the picture instead of overflowing the coordinates.
    const double v = std::isnan(V) ? 0.0 : std::clamp(double(V), -100.0, 100.0);
    return int(std::lrint(FCentre - FScale * v));
}

void TWaveformOutline::CompleteColumn() {
    if (FColumn == 1) {
        FPrevHi = QPoint(0, Y(FHi));
        FPrevLo = QPoint(0, Y(FLo));
        FPath.append(QPoint(0, (FPrevHi.y() + FPrevLo.y()) / 2));
    }
    FColumn = int(std::ceil(FX));
    if (FBands) {
        FColumnPathStarts.append(int(FPath.size()));
        FColumnBands.append(FBands->Take());
    }
    const QPoint a(FColumn - 1, Y(FHi));
    const QPoint b(FColumn - 1, Y(FLo));
    // Reach first the extreme nearer to the previous column's middle, so that the
    // path never doubles back across the column.
    const int mid = (FPrevHi.y() + FPrevLo.y()) / 2;
    if (std::abs(a.y() - mid) < std::abs(b.y() - mid)) {
        LineTo(a);
        if (b.y() != a.y())
            LineTo(b);
    } else {
        LineTo(b);
        if (FMarkers)
            FMarkerSquares.append(QRect(QPoint(b.x() - 2, b.y() - 2), QPoint(b.x() + 1, b.y() + 1)));
        if (b.y() != a.y())
            LineTo(a);
    }
    FPrevHi = a;
    FPrevLo = b;
}

void TWaveformOutline::LineTo(const QPoint& Point) {
    FPath.append(Point);
}

void TWaveformOutline::Draw(QPainter& Painter, const TPreviewColors& Colors) const {
    Painter.setRenderHint(QPainter::Antialiasing, false);
    Painter.setPen(QPen(Colors.Accent, 1));
    Painter.drawLine(0, FCentre, FWidth, FCentre);
    if (!FColumnBands.isEmpty()) {
        DrawInBands(Painter, Colors);
    } else if (FPath.size() > 1) {
        Painter.setPen(QPen(Colors.Foreground, 1));
        Painter.drawPolyline(FPath);
    }
    for (const QRect& square : FMarkerSquares)
        Painter.fillRect(square, Colors.Foreground);
}

// Each column's stretch of the path, from the point before it, in the column's tint.
void TWaveformOutline::DrawInBands(QPainter& Painter, const TPreviewColors& Colors) const {
    for (qsizetype column = 0; column < FColumnBands.size(); ++column) {
        const int first = std::max(0, FColumnPathStarts[column] - 1);
        const int end =
            column + 1 < FColumnPathStarts.size() ? FColumnPathStarts[column + 1] : int(FPath.size());
        if (end - first < 2)
            continue;
        Painter.setPen(QPen(BandTint(Colors.Bands, FColumnBands[column], Colors.Foreground), 1));
        Painter.drawPolyline(FPath.constData() + first, end - first);
    }
}
