#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QTabWidget;
class TAnalysisPropertiesPage;
class TSamplesDatabase;
struct TSampleData;

// Everything the library knows about one sample, and what is the user's to
// change: rating, comment, tags, and corrections of the analysis's tempo, key
// and category. Nothing is written until OK, and then all of it in one transaction.
class TSamplePropertiesForm : public QDialog {
    Q_OBJECT
public:
    // False on Cancel, when the sample is no longer in the library (the user is
    // told), and when the library can only be read (the form only shows).
    static bool Execute(TSamplesDatabase& db, qint64 sampleID, QWidget* parent = nullptr);

    TSamplePropertiesForm(TSamplesDatabase& db, const TSampleData& sample, QWidget* parent = nullptr);

    // Writes the rating, the comment and the tag changes, then refreshes the sample's cache record.
    void Save();
    QString TagSummaryText() const;

    QTabWidget* pgcProperties;
    QLabel* lblName;
    QLabel* lblFileType;
    QLabel* lblExtension;
    QLabel* lblPath;
    QLabel* lblFileSize;
    QLabel* lblModifiedDateTime;
    QLabel* lblChannels;
    QLabel* lblBitsPerSample;
    QLabel* lblSampleRate;
    QLabel* lblDuration;
    QLabel* lblTempo;
    QLabel* lblTimeSignature;
    QLabel* lblRootNote;
    QComboBox* cbRating;
    QLineEdit* edtComment;
    QLabel* lblTagSummary;
    QListWidget* lstTags;
    QLabel* lblTags;
    TAnalysisPropertiesPage* pgAnalysis;

private:
    QWidget* CreateGeneralPage(const TSampleData& sample);
    QWidget* CreateTagsPage();
    void LoadTags();
    // A library that can only be read shows its properties, but its editors are off.
    void ShowReadOnly();
    void lstTagsChange();

    TSamplesDatabase& FDB;
    qint64 FSampleID;
};
