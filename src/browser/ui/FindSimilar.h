#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class QAction;
class QWidget;
class TFolderTreeFrame;
class TRegIniFile;
class TSampleListFrame;
class TSamplesDatabase;
class TSimilarIndex;
struct TSimilarIndexRead;
struct TSimilarPlace;

// "Find Similar": the sounds nearest to the list's focused sample as a navigator
// place of their own, by the analysis's feature vectors. The vectors are read on
// a worker (seconds for a million samples; the window goes on, with a busy
// cursor, and the search runs when they are in) and kept: a search then takes
// milliseconds on the window's thread. New analysis results make them be read
// again, but not at every search while the analysis goes on: only for a sample
// they do not hold yet, or once they are a minute old, and a search the vectors
// in hand can answer is answered at once. Its two options are checkable menu
// entries, kept in the settings file.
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
    // The vectors are being read.
    bool Reading() const { return FReading; }

private:
    struct TSearch {
        qint64 Sample = 0;
        QString Name;
    };
    // Searches with the vectors in hand, or once they are read again when they are
    // out of date and lack the sample or are old.
    void FindFor(const TSearch& search);
    void Show(const TSearch& search);
    // The search that waits for the vectors being read, with a busy cursor meanwhile.
    void Await(std::optional<TSearch> search);
    void ReadVectors();
    void VectorsRead(TSimilarIndexRead read);
    // An option changed: a similar place in view is made again with it.
    void OptionsChanged();

    TSamplesDatabase& FDB;
    TRegIniFile& FStore;
    TFolderTreeFrame& FTree;
    TSampleListFrame& FList;
    QAction* FFind;
    QAction* FSameCategory;
    QAction* FOtherFolders;
    std::shared_ptr<const TSimilarIndex> FIndex;
    bool FOutOfDate = false;
    bool FReading = false;
    bool FReadAgain = false;          // samples left while the vectors were read
    std::optional<TSearch> FAwaiting; // only while they are read
    QElapsedTimer FRead;              // since the vectors were read
};
