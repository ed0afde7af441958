#include "EventGapMeter.h"
#include "db/SampleDB.h"
#include "db/SchemaUpdater.h"
#include "db/Transaction.h"
#include "maintenance/ObsoleteSampleSearch.h"
#include "maintenance/ui/PurgeSamplesForm.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <string>
#include <sys/stat.h>
#include <vector>

// The purge wizard's search over a library of 100,000 samples in 1,000 folders
// of which half the files are gone, beside a bare loop of stat calls over the
// same paths, and the longest time the wizard's window goes without serving
// its events while the search runs.
namespace {

constexpr int SampleTotal = 100000;
constexpr int FolderTotal = 1000;

struct TGeneratedLibrary {
    QTemporaryDir Dir;
    QString Root;
    TSamplesDatabase DB;
    std::vector<std::string> Paths; // every sample's file, as the library records it

    TGeneratedLibrary() {
        Root = Dir.path() + QStringLiteral("/Samples/");
        DB.SetDatabaseName(Dir.filePath(QStringLiteral("Crateon.db3")));
        DB.OpenWithAutoCreate();
        TSchemaUpdater().Execute(DB);
        TTransaction transaction(DB);
        AddFolders();
        AddSamples();
        transaction.Commit();
    }

    QString FolderName(int folder) const {
        return Root + QStringLiteral("Pack%1/Kit%2/").arg(folder / 50).arg(folder % 50);
    }

    void AddFolders() {
        TDISQLite3StatementEx insert =
            DB.PrepareEx(QStringLiteral("INSERT INTO Path (ID, Name) VALUES (?, ?)"));
        for (int folder = 0; folder < FolderTotal; ++folder) {
            QDir().mkpath(FolderName(folder));
            insert.Bind_Int64(1, folder + 1);
            insert.Bind_Str16(2, FolderName(folder));
            insert.StepAndReset();
        }
    }

    // Every other sample's file exists.
    void AddSamples() {
        TDISQLite3StatementEx insert = DB.PrepareEx(
            QStringLiteral("INSERT INTO Sample (Name, Extension, PathID, FileTypeID, ModifiedDateTime, "
                           "AddedDateTime) VALUES (?, 'wav', ?, 1, 2459000.5, 2459000.5)"));
        for (int sample = 0; sample < SampleTotal; ++sample) {
            const int folder = sample % FolderTotal;
            const QString name = QStringLiteral("Hit %1").arg(sample);
            insert.Bind_Str16(1, name);
            insert.Bind_Int64(2, folder + 1);
            insert.StepAndReset();
            const QString path = FolderName(folder) + name + QStringLiteral(".wav");
            Paths.push_back(QFile::encodeName(path).toStdString());
            if (sample % 2 == 0)
                QFile(path).open(QIODevice::WriteOnly);
        }
    }
};

TGeneratedLibrary& Library() {
    static TGeneratedLibrary library;
    return library;
}

void BM_BareStatLoop(benchmark::State& state) {
    const std::vector<std::string>& paths = Library().Paths;
    for (auto _ : state) {
        int present = 0;
        struct stat info;
        for (const std::string& path : paths)
            present += ::stat(path.c_str(), &info) == 0;
        if (present != SampleTotal / 2)
            state.SkipWithError("the files on disk are not as generated");
    }
}

void BM_ObsoleteSampleSearch(benchmark::State& state) {
    TGeneratedLibrary& library = Library();
    for (auto _ : state) {
        TObsoleteSampleSearch search(library.DB, {library.Root});
        while (!search.Continue(std::chrono::milliseconds(20))) {
        }
        if (search.Found().size() != SampleTotal / 2)
            state.SkipWithError("the search did not find the missing half");
    }
}

// A zero-interval timer notes the longest gap between its turns while the
// wizard searches; the window serves its events at least that often.
void BM_PurgeWizardLongestEventGap(benchmark::State& state) {
    TGeneratedLibrary& library = Library();
    double longest = 0;
    for (auto _ : state) {
        TPurgeSamplesForm form(library.DB, {library.Root});
        form.show();
        TEventGapMeter meter;
        form.btnNext->click();
        while (form.Searching())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        longest = std::max(longest, meter.LongestMs());
    }
    state.counters["longest_event_gap_ms"] = longest;
}

} // namespace

BENCHMARK(BM_BareStatLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ObsoleteSampleSearch)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PurgeWizardLongestEventGap)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
