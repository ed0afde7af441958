#pragma once

#include "browser/NodeHelp.h"
#include "db/SampleStatistics.h"

#include <QList>
#include <QString>
#include <QThreadPool>
#include <QWidget>
#include <functional>
#include <memory>

class QFrame;
class QLabel;
class QScrollArea;
class TCapacityBar;
class TSamplesDatabase;

// The right-hand pane's page for a navigator node that selects no samples: the
// node's picture with its reflection, a title, the help text with its links into
// the navigator and its "What next?" command links, and a chart of how the
// library divides over one property. The chart's counts are read on a worker
// thread, so the page's text shows at once and the chart follows; a new page
// cancels the count still running for the old one.
class TInfoPanelFrame : public QWidget {
    Q_OBJECT
public:
    explicit TInfoPanelFrame(TSamplesDatabase& db, QWidget* parent = nullptr);
    ~TInfoPanelFrame() override;

    // Title, picture, text, links and chart of the page at once.
    void ShowPage(const TNodeHelpPage& page);

    const QString& Title() const { return FTitle; }
    void SetTitle(const QString& title);
    const QString& Description() const { return FDescription; }
    void SetDescription(const QString& description);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int index);
    const QList<TInfoPanelLink>& Links() const { return FLinks; }
    void AddLink(const QString& text, const QString& link);
    void ClearLinks();
    const QString& StatsColumn() const { return FStatsColumn; }
    // Counts the library by the column and shows the chart when the counts
    // arrive; empty hides the chart and stops a count still running.
    void SetStatsColumn(const QString& column);

    // The label's rich text, as rebuilt from the description and the links.
    QString Html() const;
    TCapacityBar* Chart() const { return CapacityBar; }
    bool IsChartShown() const;

    // A clicked link's target: "folder:" and a navigator path, or "action:" and a command name.
    std::function<void(const QString& link)> OnLinkClick;

protected:
    // A narrow pane (the mini window) gives the picture's room to the text.
    void resizeEvent(QResizeEvent* event) override;

Q_SIGNALS:
    // The chart shows the counts for StatsColumn, or is hidden for good (no
    // samples, or the count failed).
    void ChartUpdated();

private:
    struct TCountResult {
        std::vector<TStatisticsRow> Rows;
        QString Error;
    };
    void CreateControls();
    void RebuildHtml();
    void ReloadPicture();
    void ShowChart(const TCountResult& result);
    void HideChart();
    void CancelCount();

    TSamplesDatabase& FDB;
    QString FDescription;
    int FImageIndex = 0;
    QString FTitle;
    QList<TInfoPanelLink> FLinks;
    QString FStatsColumn;
    quint64 FCountGeneration = 0;
    std::shared_ptr<TSampleStatisticsQuery> FRunningCount;
    QThreadPool FCountThread;

    QWidget* pnlContainer = nullptr;
    QLabel* imgIcon = nullptr;
    QScrollArea* ScrollBox = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblInfo = nullptr;
    TCapacityBar* CapacityBar = nullptr;
    QFrame* bvlCapacityDivider = nullptr;
};
