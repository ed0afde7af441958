#pragma once

#include "browser/NodeData.h"

#include <QList>
#include <QString>

// A "What next?" command link of a help page: its caption and its target
// ("action:" and a command name, or "folder:" and a navigator place's stored text).
struct TInfoPanelLink {
    QString Text;
    QString Link;
};

// What the info panel shows for a navigator node that selects no samples.
// Description holds paragraphs separated by "\r\n", with simple HTML and
// "folder:" links into the navigator; StatsColumn names the SampleView column
// the chart divides the library by, or is empty for no chart.
struct TNodeHelpPage {
    QString Title;
    int ImageIndex = 0;
    QString Description;
    QList<TInfoPanelLink> Links;
    QString StatsColumn;
};

// The help page of the node; kinds without a page of their own get their
// caption and picture only. appTitle is the program's name as the texts say it.
TNodeHelpPage NodeHelpPage(const TNodeData& node, const QString& appTitle);
