#pragma once

#include "db/AnalysisTable.h"
#include "db/CorrectionTable.h"

#include <QWidget>
#include <optional>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class TSamplesDatabase;
struct TSampleData;

// The properties dialog's page of what the content analysis found: tempo, key,
// loudness and category, each with where it comes from (the file, the analysis,
// the user). Tempo, key and category can be set by the user; what the page
// holds is the correction to store, which analysing again never replaces.
class TAnalysisPropertiesPage : public QWidget {
    Q_OBJECT
public:
    TAnalysisPropertiesPage(TSamplesDatabase& db, const TSampleData& sample, QWidget* parent = nullptr);

    // The user's values as they stand on the page: what Save stores.
    const TSampleCorrection& Correction() const { return FCorrection; }
    bool Changed() const { return FCorrection != FStoredCorrection; }
    void SetEditable(bool editable, const QString& reason);

    QDoubleSpinBox* edtTempo;
    QComboBox* cbbKey;
    QComboBox* cbbCategory;
    QLabel* lblTempoSource;
    QLabel* lblKeySource;
    QLabel* lblCategorySource;
    QLabel* lblLoudness;
    QLabel* lblAnalysed;
    QPushButton* btnUseFoundValues;

private:
    void CreateEditors();
    void ShowValues();
    void ShowSources();

    std::optional<double> FFileTempo;
    std::optional<TStoredAnalysis> FAnalysis; // only a result the analysis read from the file
    TSampleCorrection FStoredCorrection;
    TSampleCorrection FCorrection;
};
