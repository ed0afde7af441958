#include "scan/FolderWatcher.h"

#include "ScanFixture.h"

#include <QDir>
#include <filesystem>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Waits for what a watch does on its own thread, well past what it may take.
template <typename TDone> bool Eventually(TDone done) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

struct FolderWatcherTest : ScanFixture {
    std::mutex mutex;
    std::vector<qint64> reported;
    std::unique_ptr<TFolderWatcher> watcher;

    void Watch() {
        watcher = std::make_unique<TFolderWatcher>(
            TFolderWatcher::TSetup{{db.DatabaseName(), {root}, logName, reader, {}}},
            [this](TWatchReport report) {
                const std::lock_guard lock(mutex);
                reported.insert(reported.end(), report.SampleIDs.begin(), report.SampleIDs.end());
            });
        ASSERT_TRUE(watcher->WaitWatching(10s));
        EXPECT_TRUE(watcher->RescannedAtInterval().isEmpty());
    }
    void TearDown() override {
        watcher.reset();
        ScanFixture::TearDown();
    }
    qint64 Samples(const QString& where = QStringLiteral("1")) {
        return Count(
            QStringLiteral("SELECT count(*) AS N FROM Sample S JOIN Path P ON P.ID = S.PathID WHERE ") +
            where);
    }
    size_t Reported() {
        const std::lock_guard lock(mutex);
        return reported.size();
    }
};

} // namespace

// Files saved into a scan folder or a new folder inside it appear in the
// library without a scan; a changed file is read again; a deleted file's bare
// sample goes, while one with a rating stays for the purge to offer.
TEST_F(FolderWatcherTest, NewChangedAndDeletedFilesReachTheLibrary) {
    Wav(QStringLiteral("kept.wav"));
    Wav(QStringLiteral("rated.wav"));
    Scan();
    db.Execute("UPDATE Sample SET Rating = 4 WHERE Name = 'rated'");
    Watch();

    Wav(QStringLiteral("new.wav"));
    Wav(QStringLiteral("Pack/Sub/deep.wav"), {48000, 1, 4800});
    EXPECT_TRUE(Eventually([&] { return Samples() == 4; }));
    EXPECT_EQ(Row(QStringLiteral("deep")).SampleRate, 48000);
    EXPECT_TRUE(Eventually([&] { return Reported() >= 2; })); // told after the commit

    Wav(QStringLiteral("kept.wav"), {22050, 1, 2205});
    EXPECT_TRUE(Eventually([&] { return Row(QStringLiteral("kept")).SampleRate == 22050; }));

    QFile::remove(root + QStringLiteral("kept.wav"));
    QFile::remove(root + QStringLiteral("rated.wav"));
    QDir(root + QStringLiteral("Pack")).removeRecursively();
    EXPECT_TRUE(Eventually([&] { return Samples() == 2; }));
    EXPECT_EQ(Samples(QStringLiteral("S.Name = 'rated'")), 1);
    EXPECT_EQ(Samples(QStringLiteral("S.Name = 'new'")), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) AS N FROM Path WHERE Name LIKE '%/Pack/%'")), 0);
}

// A folder renamed or moved inside the watched folders while the program runs
// keeps its samples' rows, with what the user gave them.
TEST_F(FolderWatcherTest, AFolderMovedWhileWatchedKeepsItsSamples) {
    for (int i = 0; i < 50; ++i)
        Wav(QStringLiteral("Kit/hit %1.wav").arg(i));
    QDir().mkpath(root + QStringLiteral("Elsewhere"));
    Scan();
    db.Execute("UPDATE Sample SET Rating = 3, Comment = 'mine'");
    Watch();

    std::filesystem::rename(QFile::encodeName(root + QStringLiteral("Kit")).toStdString(),
                            QFile::encodeName(root + QStringLiteral("Elsewhere/Kit (2019)")).toStdString());
    EXPECT_TRUE(Eventually([&] { return Samples(QStringLiteral("P.Name LIKE '%/Kit (2019)/'")) == 50; }));
    EXPECT_EQ(Samples(), 50);
    EXPECT_EQ(Samples(QStringLiteral("S.Rating = 3 AND S.Comment = 'mine'")), 50);
}
