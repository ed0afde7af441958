/*
 * Shows and edits one sample's analysed values. The constructor reads the stored analysis and
 * correction, builds the editors and fills in loudness and the analysis date once; ShowValues then
 * puts the effective tempo, key and category into the editors. Each editor's change handler writes
 * into FCorrection and calls ShowSources, which relabels where each value comes from and enables
 * or disables the reset button. FStoredCorrection keeps the correction as loaded, so Changed can
 * compare against it.
 */
#include "browser/ui/AnalysisPropertiesPage.h"

#include "core/AnalysisTexts.h"
#include "core/CRUtils.h"
#include "db/SampleDB.h"
#include "db/SampleInfoView.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

const QString Missing = QStringLiteral("---");

QLabel* SourceLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setEnabled(false); // the palette's quieter text: it explains the value beside it
    return label;
}

QWidget* WithSource(QWidget* parent, QWidget* editor, QLabel* source) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(editor);
    layout->addWidget(source);
    layout->addStretch();
    return row;
}

// ValueSourceText gives a word for the origin, which is wrapped in parentheses; an empty word
// leaves the label empty instead of showing "()".
QString SourceText(int source) {
    const QString text = ValueSourceText(source);
    return text.isEmpty() ? QString() : QStringLiteral("(") + text + QStringLiteral(")");
}

} // namespace

TAnalysisPropertiesPage::TAnalysisPropertiesPage(TSamplesDatabase& db, const TSampleData& sample,
                                                 QWidget* parent)
    : QWidget(parent) {
    // A file tempo of zero or less counts as none, so the detected tempo can show through.
    if (sample.Tempo > 0)
        FFileTempo = sample.Tempo;
    FAnalysis = db.Analyses().Of(SampleId(sample.ID));
    // An analysis that recorded an error is treated as no analysis at all: its values are neither
    // shown nor counted as detected.
    if (FAnalysis && !FAnalysis->Error.isEmpty())
        FAnalysis.reset();
    // Both copies start from the stored correction, and edits change only FCorrection, so Changed
    // is true exactly when the page differs from what was loaded.
    FStoredCorrection = FCorrection = db.Corrections().Of(SampleId(sample.ID));
    CreateEditors();
    const bool measured = FAnalysis && sample.Analysed; // not a request to analyse again without a result
    QString loudness = LoudnessToText(FAnalysis ? FAnalysis->Loudness : std::nullopt, measured);
    if (loudness.isEmpty())
        loudness = Missing;
    else if (FAnalysis->Loudness && *FAnalysis->Loudness >= SilenceLufs)
        loudness +=
            QStringLiteral(" LUFS") + (FAnalysis->LoudnessIsShort
                                           ? QStringLiteral(" (over its whole length, shorter than 0.4 s)")
                                           : QString());
    lblLoudness->setText(loudness);
    lblAnalysed->setText(measured ? DateTimeToFriendlyText(FAnalysis->Analysed)
                                  : QStringLiteral("Not yet: the background analysis gets to it soon"));
    ShowValues();
}

void TAnalysisPropertiesPage::CreateEditors() {
    edtTempo = new QDoubleSpinBox(this);
    edtTempo->setObjectName(QStringLiteral("edtTempo"));
    edtTempo->setAccessibleName(QStringLiteral("Tempo"));
    // The range starts at 0, and that minimum shows the special text "---" and stands for no
    // tempo; the change handler turns it into no correction.
    edtTempo->setRange(0, 999);
    edtTempo->setDecimals(2);
    edtTempo->setSpecialValueText(Missing);
    edtTempo->setSuffix(QStringLiteral(" bpm"));
    cbbKey = new QComboBox(this);
    cbbKey->setObjectName(QStringLiteral("cbbKey"));
    // The first entry carries -1 as its data for no key, and each key carries its index from 0 to
    // KeyCount-1, so findData maps a key index straight to its row.
    cbbKey->addItem(Missing, -1);
    for (int key = 0; key < KeyCount; ++key)
        cbbKey->addItem(KeyIndexToText(key), key);
    cbbCategory = new QComboBox(this);
    cbbCategory->setObjectName(QStringLiteral("cbbCategory"));
    // Empty-string data marks "no category"; each category stores its name as data while showing
    // its caption.
    cbbCategory->addItem(Missing, QString());
    for (const QString& name : SoundCategoryNames())
        cbbCategory->addItem(SoundCategoryCaption(name), name);
    lblTempoSource = SourceLabel(this, "lblTempoSource");
    lblKeySource = SourceLabel(this, "lblKeySource");
    lblCategorySource = SourceLabel(this, "lblCategorySource");
    lblLoudness = new QLabel(this);
    lblLoudness->setObjectName(QStringLiteral("lblLoudness"));
    lblAnalysed = new QLabel(this);
    lblAnalysed->setObjectName(QStringLiteral("lblAnalysed"));
    btnUseFoundValues = new QPushButton(QStringLiteral("&Use the file's and the detected values"), this);
    btnUseFoundValues->setObjectName(QStringLiteral("btnUseFoundValues"));

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("&Tempo:"), WithSource(this, edtTempo, lblTempoSource));
    form->addRow(QStringLiteral("&Key:"), WithSource(this, cbbKey, lblKeySource));
    form->addRow(QStringLiteral("&Category:"), WithSource(this, cbbCategory, lblCategorySource));
    form->addRow(QStringLiteral("Loudness:"), lblLoudness);
    form->addRow(QStringLiteral("Analysed:"), lblAnalysed);
    form->addRow(btnUseFoundValues);

    // A value the user picks becomes theirs; "---" gives the value back to the file and the analysis.
    connect(edtTempo, &QDoubleSpinBox::valueChanged, this, [this](double tempo) {
        // Picking 120 stores 120 as the user's tempo. Going back down to 0 clears it: the source
        // label then falls back to the file or the analysis, while the editor keeps showing "---".
        FCorrection.Tempo = tempo > 0 ? std::optional(tempo) : std::nullopt;
        ShowSources();
    });
    connect(cbbKey, &QComboBox::currentIndexChanged, this, [this] {
        const int key = cbbKey->currentData().toInt();
        FCorrection.KeyIndex = key >= 0 ? std::optional(key) : std::nullopt;
        ShowSources();
    });
    connect(cbbCategory, &QComboBox::currentIndexChanged, this, [this] {
        // The "---" entry's empty name clears the user's category.
        FCorrection.Category = cbbCategory->currentData().toString();
        ShowSources();
    });
    connect(btnUseFoundValues, &QPushButton::clicked, this, [this] {
        // Clearing every user value and then calling ShowValues puts the file's and the detected
        // values back into the editors.
        FCorrection = {};
        ShowValues();
    });
}

// The user's value where there is one, else the file's, else the detected one.
void TAnalysisPropertiesPage::ShowValues() {
    // Blocking signals keeps setValue and setCurrentIndex from running the change handlers, which
    // would otherwise turn the file or detected values being shown into user corrections.
    const QSignalBlocker tempoBlocker(edtTempo);
    const QSignalBlocker keyBlocker(cbbKey);
    const QSignalBlocker categoryBlocker(cbbCategory);
    const std::optional<double> detectedTempo = FAnalysis ? FAnalysis->Tempo : std::nullopt;
    // The tempo falls through user, file, detected, then 0, which shows "---". With no correction,
    // no file tempo and a detected 128, the editor shows 128 bpm.
    edtTempo->setValue(FCorrection.Tempo.value_or(FFileTempo.value_or(detectedTempo.value_or(0))));
    const std::optional<int> detectedKey = FAnalysis ? FAnalysis->KeyIndex : std::nullopt;
    // Key has no file value: it is the user's key, else the detected one, else -1, which selects
    // the "---" row.
    cbbKey->setCurrentIndex(cbbKey->findData(FCorrection.KeyIndex.value_or(detectedKey.value_or(-1))));
    const QString category = !FCorrection.Category.isEmpty() ? FCorrection.Category
                             : FAnalysis                     ? FAnalysis->Category
                                                             : QString();
    // A category missing from the list makes findData return -1; taking the maximum with 0 selects
    // "---" instead of no row.
    cbbCategory->setCurrentIndex(std::max(0, cbbCategory->findData(category)));
    ShowSources();
}

void TAnalysisPropertiesPage::ShowSources() {
    const bool detectedTempo = FAnalysis && FAnalysis->Tempo;
    lblTempoSource->setText(SourceText(FCorrection.Tempo ? vsUser
                                       : FFileTempo      ? vsFile
                                       : detectedTempo   ? vsDetected
                                                         : vsNone));
    const bool detectedKey = FAnalysis && FAnalysis->KeyIndex;
    lblKeySource->setText(SourceText(FCorrection.KeyIndex ? vsUser : detectedKey ? vsDetected : vsNone));
    const bool detectedCategory = FAnalysis && !FAnalysis->Category.isEmpty();
    lblCategorySource->setText(SourceText(!FCorrection.Category.isEmpty() ? vsUser
                                          : detectedCategory              ? vsDetected
                                                                          : vsNone));
    // The reset button is enabled only while the user has set something and the page is editable;
    // edtTempo's enabled state, set by SetEditable, stands for the page's editability.
    btnUseFoundValues->setEnabled(!FCorrection.IsEmpty() && edtTempo->isEnabled());
}

// Enables or disables the three editors and the reset button together, with reason as each one's
// tooltip.
void TAnalysisPropertiesPage::SetEditable(bool editable, const QString& reason) {
    for (QWidget* editor :
         std::initializer_list<QWidget*>{edtTempo, cbbKey, cbbCategory, btnUseFoundValues}) {
        editor->setEnabled(editable);
        editor->setToolTip(reason);
    }
}
