/*
 * Shows the end-of-scan window: the counts of new and updated samples and, when the error log file
 * exists, a list of the files it records with their reasons. The constructor builds every widget
 * and the grid once. Each time the window is shown, FormShow fills in the texts and then either
 * loads the log into the list or hides the problem section and shrinks the window. Selecting a row
 * enables the file manager button, and that button or a double-click passes the selected row's
 * stored file name to ShowInFileManager.
 */
#include "scan/ui/ScanSummaryForm.h"

#include "core/CRUtils.h"
#include "core/FormatText.h"
#include "periphery/FileManager.h"
#include "scan/ScanErrorLog.h"

#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

namespace {

// A zero count becomes the word No, so the summary reads "No new ..." rather than "0 new ..."; any
// other count, 3 say, stays as digits.
QString CountText(int count) {
    return count == 0 ? QStringLiteral("No") : QString::number(count);
}

// Section title: the label's font made bold and 1.2 times its size, so a 10 point font becomes 12
// point.
QLabel* Heading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    label->setFont(font);
    return label;
}

// A 32 by 32 standard icon of the parent's style; the parent is dereferenced, so it must not be
// null.
QLabel* Picture(QStyle::StandardPixmap kind, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setPixmap(parent->style()->standardIcon(kind).pixmap(32, 32));
    return label;
}

} // namespace

// Runs modally and is true only when the dialog was accepted, which Close does; a rejection such
// as Escape gives false.
bool TScanSummaryForm::Execute(int ANumNewFiles, int ANumUpdatedFiles, const QString& AErrorLogFileName,
                               QWidget* parent) {
    TScanSummaryForm form(ANumNewFiles, ANumUpdatedFiles, AErrorLogFileName, parent);
    return form.exec() == QDialog::Accepted;
}

TScanSummaryForm::TScanSummaryForm(int ANumNewFiles, int ANumUpdatedFiles, const QString& AErrorLogFileName,
                                   QWidget* parent)
    : QDialog(parent), FNumNewFiles(ANumNewFiles), FNumUpdatedFiles(ANumUpdatedFiles),
      FErrorLogFileName(AErrorLogFileName) {
    setObjectName(QStringLiteral("ScanSummaryForm"));
    setWindowTitle(QStringLiteral("Scan Summary"));
    resize(720, 420);

    auto* imgAddedFiles = Picture(QStyle::SP_DialogApplyButton, this);
    lblScanComplete = Heading(QStringLiteral("Scan complete"), this);
    lblScanSummary = new QLabel(this);
    bvlDivider = new QFrame(this);
    bvlDivider->setFrameShape(QFrame::HLine);
    bvlDivider->setFrameShadow(QFrame::Sunken);
    imgSkippedFiles = Picture(QStyle::SP_MessageBoxWarning, this);
    lblSkippedFiles = Heading(QStringLiteral("Skipped files"), this);
    lblSkippedFilesDescription = new QLabel(this);

    lvErrors = new QTreeWidget(this);
    lvErrors->setObjectName(QStringLiteral("lvErrors"));
    lvErrors->setHeaderLabels({QStringLiteral("File"), QStringLiteral("Reason")});
    lvErrors->setRootIsDecorated(false);
    lvErrors->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvErrors->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvErrors->setColumnWidth(0, 350);
    // A long path keeps its file name in view; the whole of both texts is in the tooltip.
    lvErrors->setTextElideMode(Qt::ElideMiddle);
    lvErrors->header()->setStretchLastSection(true);

    btnShowInExplorer = new QPushButton(QStringLiteral("Show in &File Manager"), this);
    btnShowInExplorer->setObjectName(QStringLiteral("btnShowInExplorer"));
    btnShowInExplorer->setEnabled(false);
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setDefault(true);

    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnShowInExplorer, &QPushButton::clicked, this, &TScanSummaryForm::btnShowInExplorerClick);
    connect(lvErrors, &QTreeWidget::itemSelectionChanged, this,
            [this] { btnShowInExplorer->setEnabled(!lvErrors->selectedItems().isEmpty()); });
    // A double-click goes to the same handler, which works from the current selection rather than
    // from the clicked item.
    connect(lvErrors, &QTreeWidget::itemDoubleClicked, this, &TScanSummaryForm::btnShowInExplorerClick);

    // Icons sit in column 0 and span the heading and description rows beside them; the divider,
    // the list and the button row span both columns. Row 5 and column 1 take all spare space, so
    // resizing grows the list.
    auto* layout = new QGridLayout(this);
    layout->addWidget(imgAddedFiles, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(lblScanComplete, 0, 1);
    layout->addWidget(lblScanSummary, 1, 1);
    layout->addWidget(bvlDivider, 2, 0, 1, 2);
    layout->addWidget(imgSkippedFiles, 3, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(lblSkippedFiles, 3, 1);
    layout->addWidget(lblSkippedFilesDescription, 4, 1);
    layout->addWidget(lvErrors, 5, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnShowInExplorer);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    layout->addLayout(buttons, 6, 0, 1, 2);
    layout->setRowStretch(5, 1);
    layout->setColumnStretch(1, 1);
}

void TScanSummaryForm::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

void TScanSummaryForm::FormShow() {
    // Runs on every show, so the list is emptied first; otherwise a second show would add the
    // log's rows again.
    lvErrors->clear();
    lblScanSummary->setText(
        CountText(FNumNewFiles) + QStringLiteral(" new ") + PluralText(FNumNewFiles, QStringLiteral("file")) +
        QStringLiteral(" found. ") + CountText(FNumUpdatedFiles) + QStringLiteral(" updated ") +
        PluralText(FNumUpdatedFiles, QStringLiteral("file")) + QStringLiteral(" found. "));
    // Only the existence of the file decides the layout: a log that exists but is empty still gets
    // the full section, with a count of 0.
    if (QFile::exists(FErrorLogFileName))
        LoadErrorLog();
    else
        ShowCompact();
}

void TScanSummaryForm::LoadErrorLog() {
    // Painting is held off while rows are added, so the list is not redrawn once per entry.
    lvErrors->setUpdatesEnabled(false);
    for (const TScanErrorLog::TEntry& entry : TScanErrorLog::Read(FErrorLogFileName)) {
        const QStringList texts = {TScanErrorLog::DisplayText(entry.File),
                                   TScanErrorLog::DisplayText(entry.Reason)};
        auto* row = new QTreeWidgetItem(lvErrors, texts);
        row->setData(0, Qt::UserRole, entry.File); // the name exactly, for the file manager
        for (int column = 0; column < texts.size(); ++column)
            row->setToolTip(column, texts[column]);
    }
    lvErrors->setUpdatesEnabled(true);
    const int rows = lvErrors->topLevelItemCount();
    lblSkippedFilesDescription->setText(
        FormatText(QStringLiteral("%d %s could not be scanned successfully. These are listed below."),
                   {rows, PluralText(rows, QStringLiteral("file"))}));
}

// Without problems only the heading, the counts and Close remain.
void TScanSummaryForm::ShowCompact() {
    for (QWidget* widget :
         std::initializer_list<QWidget*>{imgSkippedFiles, lblSkippedFiles, lblSkippedFilesDescription,
                                         lvErrors, btnShowInExplorer, bvlDivider})
        widget->hide();
    // Once the problem widgets are hidden, the minimum-size constraint lets the window shrink to a
    // width of 400 and the smallest height its layout allows.
    layout()->setSizeConstraint(QLayout::SetMinimumSize);
    resize(400, minimumSizeHint().height());
}

void TScanSummaryForm::btnShowInExplorerClick() {
    const QList<QTreeWidgetItem*> selected = lvErrors->selectedItems();
    // Only the first selected row is used; the guard covers a call made with nothing selected.
    if (!selected.isEmpty())
        ShowInFileManager(selected.first()->data(0, Qt::UserRole).toString());
}
