/*
 * Shows one sample's library record in a three-tab dialog (General, Tags, Analysis) and writes
 * back what the user may change. Execute reads the sample, runs the dialog modally and calls Save
 * only after OK on a writable library. The Tags list mixes bold category header rows with
 * checkable tag rows; each tag row keeps its tag ID and whether the sample had it when loaded, and
 * every check change rebuilds the summary shown on both pages. Save compares each tag row's
 * current check with its loaded state and, in one transaction with the rating, comment and any
 * analysis correction, adds or removes only the differences.
 */
#include "browser/ui/SamplePropertiesForm.h"

#include "browser/CommandRules.h"
#include "browser/SampleListColumns.h"
#include "browser/TagSummary.h"
#include "browser/ui/AnalysisPropertiesPage.h"
#include "core/CRUtils.h"
#include "core/MessageBoxes.h"
#include "db/SampleDB.h"
#include "db/Transaction.h"
#include "widgets/DialogButtons.h"
#include "widgets/ElidedLabel.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

namespace {

// What a tag row remembers: its tag, and whether the sample had it at the start.
constexpr int TagIDRole = Qt::UserRole + 1;
// Qt::UserRole itself holds the tag's bare name, without the indent the row shows, for the
// summary.
constexpr int InitialStateRole = Qt::UserRole + 2;

// ElideNone gives a plain QLabel; any other mode gives a TElidedLabel cutting the text that way.
// Mouse selection lets the user copy a value.
QLabel* ValueLabel(QWidget* parent, const char* name, const QString& text,
                   Qt::TextElideMode elide = Qt::ElideNone) {
    QLabel* label = elide == Qt::ElideNone ? new QLabel(parent) : new TElidedLabel(parent, elide);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText); // names show their ampersands as they are
    label->setText(text);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QFrame* Divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// Header rows get only Qt::ItemIsEnabled in LoadTags, so the checkable flag alone tells tag rows
// from headers; changing those flags changes what TagSummaryText and Save treat as tags.
bool IsTagRow(const QListWidgetItem* item) {
    return item->flags() & Qt::ItemIsUserCheckable;
}

} // namespace

bool TSamplePropertiesForm::Execute(TSamplesDatabase& db, qint64 sampleID, QWidget* parent) {
    const PSampleData sample = db.Samples().Data(SampleId(sampleID));
    if (!sample || sample->ID != sampleID) { // a sample that is gone reads as an empty record
        ShowError(QStringLiteral("The sample is no longer in the library."));
        return false;
    }
    TSamplePropertiesForm form(db, *sample, parent);
    // On a read-only library the dialog still shows, but even OK returns false and nothing is
    // written.
    if (form.exec() != QDialog::Accepted || db.ReadOnly())
        return false;
    // The form lives on this stack frame, so its editors still hold the user's values after exec
    // returns.
    form.Save();
    return true;
}

TSamplePropertiesForm::TSamplePropertiesForm(TSamplesDatabase& db, const TSampleData& sample, QWidget* parent)
    : QDialog(parent), FDB(db), FSampleID(sample.ID) {
    setObjectName(QStringLiteral("SamplePropertiesForm"));
    setWindowTitle(QStringLiteral("Sample Properties"));
    pgcProperties = new QTabWidget(this);
    pgcProperties->setObjectName(QStringLiteral("pgcProperties"));
    pgcProperties->setAccessibleName(QStringLiteral("Property pages"));
    pgcProperties->addTab(CreateGeneralPage(sample), QStringLiteral("General"));
    pgcProperties->addTab(CreateTagsPage(), QStringLiteral("Tags"));
    pgAnalysis = new TAnalysisPropertiesPage(db, sample, pgcProperties);
    pgcProperties->addTab(pgAnalysis, QStringLiteral("Analysis"));
    auto* icon = new QLabel(this);
    icon->setPixmap(QIcon(QStringLiteral(":/images/crateon.svg")).pixmap(48, 48));
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addWidget(pgcProperties, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(AddDialogButtons(this, QStringLiteral("Properties")));
    // Width is 72 average characters of the dialog font and height the laid-out hint with all
    // three pages, fixed so that long names and paths elide instead of widening the dialog.
    setFixedSize(fontMetrics().averageCharWidth() * 72, sizeHint().height());
    // Must follow both page builders: LoadTags ends in lstTagsChange, which writes lblTagSummary
    // on the General page and lblTags on the Tags page.
    LoadTags();
    if (FDB.ReadOnly())
        ShowReadOnly();
}

void TSamplePropertiesForm::ShowReadOnly() {
    // Only the three editors are turned off; the value labels stay selectable.
    for (QWidget* editor : std::initializer_list<QWidget*>{cbRating, edtComment, lstTags}) {
        editor->setEnabled(false);
        editor->setToolTip(ReadOnlyLibraryText(FDB.ReadOnlyReason()));
    }
    pgAnalysis->SetEditable(false, ReadOnlyLibraryText(FDB.ReadOnlyReason()));
}

QWidget* TSamplePropertiesForm::CreateGeneralPage(const TSampleData& sample) {
    auto* page = new QWidget(pgcProperties);
    auto* form = new QFormLayout(page);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    const auto row = [&](const char* caption, QWidget* field) {
        form->addRow(QLatin1String(caption), field);
    };
    const auto divider = [&] { form->addRow(Divider(page)); };
    row("Name:", lblName = ValueLabel(page, "lblName", sample.Name, Qt::ElideRight));
    divider();
    row("Type of file:", lblFileType = ValueLabel(page, "lblFileType", sample.FileType));
    row("Extension:", lblExtension = ValueLabel(page, "lblExtension", sample.Extension));
    row("Location:", lblPath = ValueLabel(page, "lblPath", sample.Path, Qt::ElideMiddle));
    lblPath->setToolTip(sample.Path);
    row("Size:", lblFileSize = ValueLabel(page, "lblFileSize", SampleColumnText(sample, scSize)));
    row("Last modified:", lblModifiedDateTime = ValueLabel(page, "lblModifiedDateTime",
                                                           SampleColumnText(sample, scDateModified)));
    divider();
    row("Channels:", lblChannels = ValueLabel(page, "lblChannels", SampleColumnText(sample, scChannels)));
    row("Bits:", lblBitsPerSample = ValueLabel(page, "lblBitsPerSample", SampleColumnText(sample, scBits)));
    row("Sample rate:",
        lblSampleRate = ValueLabel(page, "lblSampleRate", SampleColumnText(sample, scSampleRate)));
    row("Duration:", lblDuration = ValueLabel(page, "lblDuration", SampleColumnText(sample, scDuration)));
    // A tempo of zero or less reads "---".
    const QString tempo =
        sample.Tempo > 0 ? TempoToText(sample.Tempo) + QStringLiteral(" bpm") : QStringLiteral("---");
    row("Tempo:", lblTempo = ValueLabel(page, "lblTempo", tempo));
    row("Time signature:",
        lblTimeSignature = ValueLabel(page, "lblTimeSignature", SampleColumnText(sample, scTimeSignature)));
    row("Root note:", lblRootNote = ValueLabel(page, "lblRootNote", SampleColumnText(sample, scRootNote)));
    divider();
    cbRating = new QComboBox(page);
    cbRating->setObjectName(QStringLiteral("cbRating"));
    cbRating->setIconSize(QSize(80, 16));
    // Item index equals the rating, 0 to 5, with one icon per value. A stored rating outside that
    // range is clamped, e.g. 7 shows as 5, and Save then writes the shown index.
    for (int rating = 0; rating <= 5; ++rating)
        cbRating->addItem(QIcon(QStringLiteral(":/images/ratings/rating%1.svg").arg(rating)), QString());
    cbRating->setCurrentIndex(std::clamp(sample.Rating, 0, 5));
    cbRating->setAccessibleName(QStringLiteral("Rating"));
    row("Rating:", cbRating);
    edtComment = new QLineEdit(sample.Comment, page);
    edtComment->setObjectName(QStringLiteral("edtComment"));
    row("Comment:", edtComment);
    lblTagSummary = new TElidedLabel(page, Qt::ElideRight);
    lblTagSummary->setObjectName(QStringLiteral("lblTagSummary"));
    row("Tags:", lblTagSummary);
    return page;
}

QWidget* TSamplePropertiesForm::CreateTagsPage() {
    auto* page = new QWidget(pgcProperties);
    lstTags = new QListWidget(page);
    lstTags->setObjectName(QStringLiteral("lstTags"));
    lstTags->setAccessibleName(QStringLiteral("Tags"));
    lblTags = new QLabel(page);
    lblTags->setObjectName(QStringLiteral("lblTags"));
    lblTags->setWordWrap(true);
    // Rich text, because the summary is markup (lstTagsChange turns it into plain text for the
    // General page).
    lblTags->setTextFormat(Qt::RichText);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(lstTags, 1);
    layout->addWidget(lblTags);
    // itemChanged fires on each check toggle; LoadTags blocks it while filling the list.
    connect(lstTags, &QListWidget::itemChanged, this, &TSamplePropertiesForm::lstTagsChange);
    return page;
}

void TSamplePropertiesForm::LoadTags() {
    // Without the blocker every inserted item would rebuild the summary; one explicit
    // lstTagsChange runs at the end instead.
    const QSignalBlocker blocker(lstTags);
    lstTags->clear();
    const QList<TagId> sampleTags = FDB.Tags().OfSample(SampleId(FSampleID));
    const QList<TTagCategory> categories = FDB.Tags().Categories();
    for (const TTagCategory& category : categories) {
        auto* header = new QListWidgetItem(category.Name, lstTags);
        header->setFlags(Qt::ItemIsEnabled);
        QFont bold = header->font();
        bold.setBold(true);
        header->setFont(bold);
        const QList<TTag> tags = FDB.Tags().OfCategory(category.ID);
        for (const TTag& tag : tags) {
            const bool had = sampleTags.contains(tag.ID);
            // The four-space indent is only for display under the bold header; the name kept in
            // Qt::UserRole has none.
            auto* item = new QListWidgetItem(QStringLiteral("    ") + tag.Name, lstTags);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
            item->setCheckState(had ? Qt::Checked : Qt::Unchecked);
            item->setData(TagIDRole, tag.ID.Value());
            // The loaded state lets Save write only the rows the user toggled.
            item->setData(InitialStateRole, had);
            item->setData(Qt::UserRole, tag.Name);
        }
    }
    lstTagsChange();
}

QString TSamplePropertiesForm::TagSummaryText() const {
    QList<TCheckedTags> checked;
    // Rows are walked in list order: each header opens a new group under its category name, and
    // each checked tag row joins the latest group. For example, a header "Drums" followed by
    // "Kick" checked and "Snare" unchecked gives {Drums, [Kick]}. A checked row before any header
    // is skipped by the isEmpty guard.
    for (int row = 0; row < lstTags->count(); ++row) {
        const QListWidgetItem* item = lstTags->item(row);
        if (!IsTagRow(item))
            checked.append({item->text(), {}});
        else if (item->checkState() == Qt::Checked && !checked.isEmpty())
            checked.last().Tags.append(item->data(Qt::UserRole).toString());
    }
    return TagSummary(checked);
}

void TSamplePropertiesForm::lstTagsChange() {
    const QString summary = TagSummaryText();
    // The Tags page shows the summary as markup; the General page gets one elided plain line.
    lblTags->setText(summary);
    // One line cut with an ellipsis, so without the markup; the tooltip shows it all.
    lblTagSummary->setText(QTextDocumentFragment::fromHtml(summary).toPlainText());
    lblTagSummary->setToolTip(summary);
}

void TSamplePropertiesForm::Save() {
    {
        // The transaction lives until the closing brace, so the cache is cleared only after the
        // block ends.
        TTransaction transaction(FDB);
        FDB.Samples().UpdateRatingAndComment(SampleId(FSampleID), cbRating->currentIndex(),
                                             edtComment->text().trimmed());
        for (int row = 0; row < lstTags->count(); ++row) {
            const QListWidgetItem* item = lstTags->item(row);
            if (!IsTagRow(item))
                continue;
            // A row whose check matches its loaded state writes nothing.
            const bool had = item->data(InitialStateRole).toBool();
            const bool has = item->checkState() == Qt::Checked;
            const TagId tag(item->data(TagIDRole).toLongLong());
            if (has && !had)
                FDB.Tags().AddSampleTag(SampleId(FSampleID), tag);
            else if (had && !has)
                FDB.Tags().DeleteSampleTag(SampleId(FSampleID), tag);
        }
        // The correction is written only when the Analysis page reports a change.
        if (pgAnalysis->Changed())
            FDB.Corrections().Set(SampleId(FSampleID), pgAnalysis->Correction());
        transaction.Commit();
    }
    // Dropping the cached record makes the next read of this sample fetch the values just written.
    FDB.Samples().ClearCacheFor(SampleId(FSampleID));
}
