/*
 * Builds the right-hand pane's page: a picture with a fading mirror reflection, a bold title, and
 * a rich-text label holding the description and the "What next?" links, with a capacity bar below.
 * Each setter stores its field and rebuilds only what depends on it, so the setters can be called
 * alone or together through ShowPage. SetStatsColumn runs a count on a one-thread pool and gets
 * the result back on the GUI thread through a future watcher. A generation counter drops any
 * result that arrives after a newer count was asked for. The destructor cancels the count and
 * waits for the pool to finish.
 */
#include "browser/ui/InfoPanelFrame.h"

#include "browser/InfoChart.h"
#include "browser/ui/FolderTreeModel.h"
#include "core/ChLog.h"
#include "widgets/CapacityBar.h"

#include <QFrame>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Side of the square picture in device-independent pixels; the icon column is 16 wider.
constexpr int PictureSize = 64;
// Alpha out of 255 at the top of the reflection; the gradient takes it to 0 at the bottom.
constexpr int ReflectionOpacity = 150;
// Below this pane width in pixels, the picture is hidden.
constexpr int NarrowWidth = 420;

// The picture with a mirrored reflection under it that fades out over half its height.
QPixmap PictureWithReflection(const QIcon& icon, qreal pixelRatio) {
    const QImage picture = icon.pixmap(QSize(PictureSize, PictureSize), pixelRatio)
                               .toImage()
                               .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QSize size = picture.size();
    // Flipping vertically and keeping the top half gives the lower half of the picture upside
    // down: a 64×64 picture gives a 64×32 reflection.
    QImage reflection = picture.mirrored(false, true).copy(0, 0, size.width(), size.height() / 2);
    {
        // Scoped so that this painter ends before the reflection is drawn into the result.
        QPainter fade(&reflection);
        // DestinationIn keeps the reflection's colours and scales its alpha by the gradient's: the
        // top rows keep 150/255 of their alpha and the bottom rows none.
        fade.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        QLinearGradient gradient(0, 0, 0, reflection.height());
        gradient.setColorAt(0, QColor(0, 0, 0, ReflectionOpacity));
        gradient.setColorAt(1, QColor(0, 0, 0, 0));
        fade.fillRect(reflection.rect(), gradient);
    }
    // Picture plus reflection, stacked: 64 + 32 = 96 pixels high for a 64-pixel picture.
    QImage result(size.width(), size.height() + reflection.height(), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.drawImage(0, 0, picture);
    painter.drawImage(0, size.height(), reflection);
    painter.end();
    QPixmap pixmap = QPixmap::fromImage(result);
    pixmap.setDevicePixelRatio(picture.devicePixelRatio());
    return pixmap;
}

} // namespace

TInfoPanelFrame::TInfoPanelFrame(TSamplesDatabase& db, QWidget* parent) : QWidget(parent), FDB(db) {
    setObjectName(QStringLiteral("InfoPanel"));
    FCountThread.setMaxThreadCount(1); // one count at a time: the connection serves one statement anyway
    CreateControls();
    // With no description and no links, the label holds just "<br><br>".
    RebuildHtml();
    // The bar stays hidden until a count with a nonzero total arrives.
    HideChart();
}

TInfoPanelFrame::~TInfoPanelFrame() {
    // Asks the running query to stop before waiting, so that the wait is not for a full count.
    CancelCount();
    FCountThread.waitForDone();
}

void TInfoPanelFrame::CreateControls() {
    pnlContainer = new QWidget(this);
    pnlContainer->setObjectName(QStringLiteral("pnlContainer"));
    pnlContainer->setBackgroundRole(QPalette::Base);
    pnlContainer->setAutoFillBackground(true);
    auto* frameLayout = new QVBoxLayout(this);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->addWidget(pnlContainer);

    imgIcon = new QLabel(pnlContainer);
    imgIcon->setObjectName(QStringLiteral("imgIcon"));
    imgIcon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    imgIcon->setFixedWidth(PictureSize + 16);

    lblTitle = new QLabel;
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = lblTitle->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    lblTitle->setWordWrap(true);

    lblInfo = new QLabel;
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setTextFormat(Qt::RichText);
    lblInfo->setWordWrap(true);
    lblInfo->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    lblInfo->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // Links go to OnLinkClick instead of being opened externally.
    lblInfo->setOpenExternalLinks(false);
    connect(lblInfo, &QLabel::linkActivated, this, [this](const QString& link) {
        if (OnLinkClick)
            OnLinkClick(link);
    });

    auto* column = new QWidget;
    column->setBackgroundRole(QPalette::Base);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 8, 0);
    columnLayout->setSpacing(10);
    columnLayout->addWidget(lblTitle);
    columnLayout->addWidget(lblInfo);
    columnLayout->addStretch(1);

    ScrollBox = new QScrollArea(pnlContainer);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    ScrollBox->setFrameShape(QFrame::NoFrame);
    ScrollBox->setWidgetResizable(true);
    // With a resizable widget and no horizontal scroll bar, long text wraps to the pane's width.
    ScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox->setWidget(column);

    bvlCapacityDivider = new QFrame(pnlContainer);
    bvlCapacityDivider->setObjectName(QStringLiteral("bvlCapacityDivider"));
    bvlCapacityDivider->setFrameShape(QFrame::HLine);
    bvlCapacityDivider->setFrameShadow(QFrame::Sunken);
    CapacityBar = new TCapacityBar(pnlContainer);

    auto* upper = new QHBoxLayout;
    upper->setSpacing(12);
    upper->addWidget(imgIcon);
    upper->addWidget(ScrollBox, 1);
    auto* layout = new QVBoxLayout(pnlContainer);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(8);
    layout->addLayout(upper, 1);
    layout->addWidget(bvlCapacityDivider);
    layout->addWidget(CapacityBar);
}

void TInfoPanelFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    imgIcon->setVisible(width() >= NarrowWidth);
}

void TInfoPanelFrame::ShowPage(const TNodeHelpPage& page) {
    SetTitle(page.Title);
    SetImageIndex(page.ImageIndex);
    FDescription = page.Description;
    FLinks = page.Links;
    RebuildHtml();
    // A new page starts scrolled to the top.
    ScrollBox->ensureVisible(0, 0);
    // This runs even when the column is unchanged, so each page shown reads its counts again.
    SetStatsColumn(page.StatsColumn);
}

void TInfoPanelFrame::SetTitle(const QString& title) {
    if (title == FTitle)
        return;
    FTitle = title;
    lblTitle->setText(title);
}

void TInfoPanelFrame::SetDescription(const QString& description) {
    if (description == FDescription)
        return;
    FDescription = description;
    RebuildHtml();
}

void TInfoPanelFrame::SetImageIndex(int index) {
    // An empty pixmap forces a load even when the index matches, so a first call with index 0, the
    // field's initial value, still shows a picture.
    if (index == FImageIndex && !imgIcon->pixmap().isNull())
        return;
    FImageIndex = index;
    ReloadPicture();
}

void TInfoPanelFrame::ReloadPicture() {
    const QIcon icon = TFolderTreeModel::Picture(FImageIndex);
    imgIcon->setPixmap(icon.isNull() ? QPixmap() : PictureWithReflection(icon, devicePixelRatioF()));
}

void TInfoPanelFrame::AddLink(const QString& text, const QString& link) {
    FLinks.append({text, link});
    RebuildHtml();
}

void TInfoPanelFrame::ClearLinks() {
    FLinks.clear();
    RebuildHtml();
}

QString TInfoPanelFrame::Html() const {
    return lblInfo->text();
}

// Each line of the description becomes a paragraph; the links follow under "What next?".
void TInfoPanelFrame::RebuildHtml() {
    // Each CRLF becomes a blank line: "A\r\nB" becomes "A<br><br>B<br><br>".
    QString html = QString(FDescription).replace(QStringLiteral("\r\n"), QStringLiteral("<br><br>"));
    html += QStringLiteral("<br><br>");
    if (!FLinks.isEmpty()) {
        html += QStringLiteral("<br><b>What next?</b><br>");
        // Escaping the target and the caption keeps their characters from breaking the anchor's
        // markup.
        for (const TInfoPanelLink& link : FLinks)
            html += QStringLiteral("<a href=\"%1\">%2</a><br>")
                        .arg(link.Link.toHtmlEscaped(), link.Text.toHtmlEscaped());
    }
    lblInfo->setText(html);
}

bool TInfoPanelFrame::IsChartShown() const {
    // isHidden reflects the bar's own state, so the answer stays right while the pane itself is
    // hidden.
    return !CapacityBar->isHidden();
}

void TInfoPanelFrame::HideChart() {
    CapacityBar->hide();
    bvlCapacityDivider->hide();
    CapacityBar->Clear();
}

void TInfoPanelFrame::CancelCount() {
    // Bumping the generation first makes a finished callback for any older count return early,
    // even one already queued on the GUI thread.
    ++FCountGeneration;
    if (FRunningCount)
        FRunningCount->Cancel();
    FRunningCount.reset();
}

void TInfoPanelFrame::SetStatsColumn(const QString& column) {
    CancelCount();
    FStatsColumn = column;
    HideChart();
    if (column.isEmpty())
        return;
    auto query = std::make_shared<TSampleStatisticsQuery>(FDB, column);
    FRunningCount = query;
    // Taken after CancelCount has bumped the counter, so only the newest request matches it.
    const quint64 generation = FCountGeneration;
    auto* watcher = new QFutureWatcher<TCountResult>(this);
    connect(watcher, &QFutureWatcher<TCountResult>::finished, this, [this, watcher, generation] {
        // Deleted in every case, including stale results, so that no watcher is left behind.
        watcher->deleteLater();
        if (generation != FCountGeneration)
            return; // another page, or the same page shown again, asked since
        FRunningCount.reset();
        ShowChart(watcher->result());
    });
    // The lambda holds its own reference to the query, so the query stays alive while it runs even
    // after FRunningCount is reset.
    watcher->setFuture(QtConcurrent::run(&FCountThread, [query]() -> TCountResult {
        try {
            return {query->Run(), {}};
        } catch (const std::exception& error) {
            // The exception is turned into text because it cannot cross threads; Rows stays empty.
            return {{}, QString::fromUtf8(error.what())};
        }
    }));
}

void TInfoPanelFrame::ShowChart(const TCountResult& result) {
    // A failure is logged, and then its empty rows go through the same chart path as any other
    // result.
    if (!result.Error.isEmpty())
        Log.SendError(
            QStringLiteral("The chart of %1 could not be counted: %2").arg(FStatsColumn, result.Error));
    const TInfoChart chart = InfoChart(FStatsColumn, result.Rows);
    // A zero total leaves the bar and the divider hidden.
    if (chart.Total > 0) {
        QList<TCapacitySegment> segments;
        for (const TChartSegment& segment : chart.Segments)
            segments.append({segment.Caption, segment.Count});
        CapacityBar->SetChart(segments, chart.RemainderCaption, chart.Total);
        CapacityBar->show();
        bvlCapacityDivider->show();
    }
    // Emitted whether or not the bar was shown.
    Q_EMIT ChartUpdated();
}
