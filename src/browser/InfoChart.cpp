/*
 * Turns the statistics rows of one column into the info panel's chart. StatisticsCaption maps each
 * raw value to the text a user reads. InfoChart adds every row's count to Total, makes all rows
 * but the last into segments, and keeps the last row's caption as the remainder's.
 */
#include "browser/InfoChart.h"

#include "core/AnalysisTexts.h"
#include "core/CRUtils.h"

namespace {

const QString Unknown = QStringLiteral("---");

} // namespace

// Total counts every row, so taking away the segments leaves the last row's count. Counts 5, 3 and
// 2 give Total 10, segments 5 and 3, and Remainder 2. With no rows, everything is zero.
qint64 TInfoChart::Remainder() const {
    qint64 remainder = Total;
    for (const TChartSegment& segment : Segments)
        remainder -= segment.Count;
    return remainder;
}

QString StatisticsCaption(const QString& column, const QString& value) {
    // toLongLong gives 0 for a non-numeric value, so an empty channel count shows "---". Columns
    // with no case here, such as FileType, show the value as it stands.
    const qint64 number = value.toLongLong();
    if (column == QLatin1String("Channels"))
        return number <= 0 ? Unknown : ChannelsToText(int(number));
    if (column == QLatin1String("BitsPerSample"))
        return number <= 0 ? Unknown : value + QStringLiteral(" bit");
    if (column == QLatin1String("SampleRate"))
        return number <= 0 ? Unknown : SampleRateToText(int(number));
    if (column == QLatin1String("KeyIndex"))
        return number < 0 ? QStringLiteral("No key found") : KeyIndexToText(int(number));
    if (column == QLatin1String("Category"))
        return value.isEmpty() ? QStringLiteral("No category") : SoundCategoryCaption(value);
    if (column == QLatin1String("Rating"))
        return value == QLatin1String("0")
                   ? QStringLiteral("None")
                   : value + QLatin1Char(' ') + PluralText(number, QStringLiteral("star"));
    return value;
}

TInfoChart InfoChart(const QString& column, const std::vector<TStatisticsRow>& rows) {
    TInfoChart chart;
    for (size_t i = 0; i < rows.size(); ++i) {
        const QString caption = StatisticsCaption(column, rows[i].Value);
        chart.Total += rows[i].Count;
        if (i + 1 == rows.size())
            chart.RemainderCaption = caption;
        else
            chart.Segments.push_back({caption, rows[i].Count});
    }
    return chart;
}
