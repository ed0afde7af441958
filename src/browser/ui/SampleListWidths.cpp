#include "browser/ui/SampleListWidths.h"

#include "browser/SampleListColumns.h"
#include "core/AnalysisTexts.h"
#include "core/CRUtils.h"

#include <QDateTime>
#include <QFontMetrics>
#include <algorithm>

namespace {

constexpr int CellPadding = 12;   // the delegate's margins on both sides
constexpr int SortArrowRoom = 22; // the header's sort indicator and its gap

// A long value of the column as the list writes it; empty for free text.
QString TypicalValue(int column) {
    switch (column) {
    case scType:
        return QStringLiteral("ReCycle");
    case scChannels:
        return ChannelsToText(2);
    case scBits:
        return QStringLiteral("32");
    case scSampleRate:
        return SampleRateToText(192000);
    case scTempo:
    case scDetectedTempo:
        return TempoToText(174.25);
    case scKey:
        return KeyIndexToText(13);
    case scLoudness:
        return LoudnessToText(-44.4, true);
    case scCategory:
        return SoundCategoryCaption(QStringLiteral("percussion"));
    case scTimeSignature:
        return TimeSignatureToText(12, 8);
    case scRootNote:
        return RootNoteToText(61);
    case scDuration:
        return DurationToText(3599999);
    case scSize:
        return FileSizeToText(999'900'000);
    case scDateModified: {
        const QDateTime now(QDate(2026, 12, 28), QTime(23, 58));
        return DateTimeToFriendlyText(now.addDays(-1), now); // "Yesterday at 11:58 PM" is the longest
    }
    default:
        return {};
    }
}

} // namespace

int DefaultColumnWidth(int column, const QFontMetrics& header, const QFontMetrics& cells) {
    const TSampleColumnInfo& info = SampleColumnInfo(column);
    const int caption = header.horizontalAdvance(QString::fromLatin1(info.Caption)) + SortArrowRoom;
    const int value = cells.horizontalAdvance(TypicalValue(column)) + CellPadding;
    return std::max({info.Width, caption, value});
}
