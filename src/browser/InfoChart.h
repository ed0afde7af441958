#pragma once

#include "db/SampleStatistics.h"

#include <QString>
#include <vector>

struct TChartSegment {
    QString Caption;
    qint64 Count = 0;
};

// The info panel's chart: coloured segments, and the rest of the total drawn as
// the remainder under its own caption. The statistics' last row is the
// remainder, so the segments and the remainder together make up the total.
struct TInfoChart {
    std::vector<TChartSegment> Segments;
    QString RemainderCaption;
    qint64 Total = 0;

    qint64 Remainder() const;
};

// The caption the chart gives a value of the column.
QString StatisticsCaption(const QString& column, const QString& value);
TInfoChart InfoChart(const QString& column, const std::vector<TStatisticsRow>& rows);
