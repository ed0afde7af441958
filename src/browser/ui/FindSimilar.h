#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <memory>

class QAction;
class QWidget;
class TFolderTreeFrame;
class TRegIniFile;
class TSampleListFrame;
class TSamplesDatabase;
class TSimilarIndex;
struct TSimilarPlace;

// "Find Similar": the sounds nearest to the list's focused sample as a navigator
// place of their own, by the analysis's feature vectors. The vectors are read
// once and kept (a search then takes milliseconds on the window's thread). New
// analysis results make them be read again, but not at every search while the
// analysis goes on: only for a sample they do not hold yet, or once they are a
// minute old. Its two options are checkable menu entries, kept in the settings file.
class TFindSimilar : public QObject {
    Q_OBJECT
public:
    static constexpr int NearestCount = 50;

    TFindSimilar(TSamplesDatabase& db, TRegIniFile& store, TFolderTreeFrame& tree, TSampleListFrame& list,
                 QWidget* window);
    ~TFindSimilar() override;

    QAction* FindAction() const { return FFind; }
    QAction* SameCategoryAction() const { return FSameCategory; }
    QAction* OtherFoldersAction() const { return FOtherFolders; }

    // The list's focused sample: says so when there is none or it has no analysis yet.
    void FindForFocusedSample();
    // The analysis committed results: the vectors are out of date.
    void VectorsOutOfDate() { FOutOfDate = true; }
    // Samples left the library: the next search reads the vectors again.
    void ForgetVectors();

private:
    void FindFor(qint64 sample, const QString& name);
    // An option changed: a similar place in view is made again with it.
    void OptionsChanged();
    // The vectors, read again when they are out of date and lack the sample or are old.
    const TSimilarIndex& IndexFor(qint64 sample);

    TSamplesDatabase& FDB;
    TRegIniFile& FStore;
    TFolderTreeFrame& FTree;
    TSampleListFrame& FList;
    QAction* FFind;
    QAction* FSameCategory;
    QAction* FOtherFolders;
    std::unique_ptr<TSimilarIndex> FIndex;
    bool FOutOfDate = false;
    QElapsedTimer FRead; // since the vectors were read
};
