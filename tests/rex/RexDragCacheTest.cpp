/*
 * Tests the cache that turns REX loop files into WAV renders. WavFor takes a loop path and a tempo
 * in thousandths of a BPM, where 0 means the loop's own tempo, and returns the path of the render,
 * raising Exception for a file it cannot read. Each render is counted as one subfolder of the
 * cache folder. Trim deletes renders over the size limit except the paths it is told to keep, and
 * the static IsRexFile judges a path by its extension.
 */
#include "support/RexFiles.h"
#include "support/TestPaths.h"

#include "core/Exception.h"
#include "rex/Rex.h"
#include "rex/RexDragCache.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One bar of 4/4 at 120 BPM in two slices, as an .rx2 file.
QString WriteLoop(const QTemporaryDir& folder, const char* name) {
    // 22050 frames at 11025 Hz are two seconds, one bar of 4/4 at 120 BPM; the ramp repeats from
    // -1000 to 999 so the render is not silent.
    std::vector<std::int32_t> audio(22050);
    for (size_t i = 0; i < audio.size(); ++i)
        audio[i] = std::int32_t((i * 37) % 2000) - 1000;
    TRex2Fields fields;
    fields.SampleRate = 11025;
    fields.SetAudio(audio, 1, 16);
    // Two slices of 11025 frames together cover the whole bar.
    fields.Slices = {{0, 11025}, {11025, 11025}};
    const QString path = folder.filePath(QString::fromUtf8(name));
    WriteWholeFile(path, fields.File());
    return path;
}

// Each render is counted as one subfolder of the cache, and plain files in the cache folder are
// not counted.
QStringList Renders(const QString& cache) {
    return QDir(cache).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

TEST(RexDragCache, RendersEachLoopOnceAtEachTempoNamedAfterTheLoop) {
    QTemporaryDir folder;
    const QString loop = WriteLoop(folder, "Funk Break 01.rx2");
    const QString cacheFolder = folder.filePath(QStringLiteral("cache"));
    TRex rex;
    TRexDragCache cache(rex, cacheFolder);

    // Tempo 0 renders at the loop's own tempo, and the WAV takes the loop's name with no tempo
    // suffix.
    const QString own = cache.WavFor(loop, 0);
    EXPECT_EQ(QFileInfo(own).fileName(), QStringLiteral("Funk Break 01.wav"));
    EXPECT_EQ(ReadWholeFile(own).left(4), QByteArray("RIFF"));
    // The modification time lets the second call show that the existing file was reused rather
    // than rendered again.
    const QDateTime rendered = QFileInfo(own).lastModified();
    EXPECT_EQ(cache.WavFor(loop, 0), own);
    EXPECT_EQ(QFileInfo(own).lastModified(), rendered) << "an unchanged loop is not rendered again";

    // 90000 is 90 BPM in thousandths, and that tempo appears in the file name as "90 BPM".
    const QString slower = cache.WavFor(loop, 90000);
    EXPECT_EQ(QFileInfo(slower).fileName(), QStringLiteral("Funk Break 01 90 BPM.wav"));
    EXPECT_GT(QFileInfo(slower).size(), QFileInfo(own).size()); // a bar at 90 BPM lasts longer
    EXPECT_EQ(Renders(cacheFolder).size(), 2);
}

TEST(RexDragCache, ABrokenLoopRaisesAndLeavesNothingBehind) {
    QTemporaryDir folder;
    const QString broken = folder.filePath(QStringLiteral("broken.rx2"));
    WriteWholeFile(broken, QByteArray("CAT not a loop at all"));
    const QString cacheFolder = folder.filePath(QStringLiteral("cache"));
    TRex rex;
    TRexDragCache cache(rex, cacheFolder);
    // The file begins with "CAT " but holds no loop, so rendering raises, and no half-made render
    // folder may remain.
    EXPECT_THROW(cache.WavFor(broken, 0), Exception);
    EXPECT_TRUE(Renders(cacheFolder).isEmpty());
}

TEST(RexDragCache, TrimmingKeepsTheRendersOfTheDragUnderWay) {
    QTemporaryDir folder;
    const QString cacheFolder = folder.filePath(QStringLiteral("cache"));
    TRex rex;
    // With a limit of 1, Trim has to delete every render that is not on its keep list.
    TRexDragCache cache(rex, cacheFolder, 1); // any render is over the limit
    const QString first = cache.WavFor(WriteLoop(folder, "one.rx2"), 0);
    const QString second = cache.WavFor(WriteLoop(folder, "two.rx2"), 0);
    // Only the second render is listed, so the first is deleted even though it was made earlier.
    cache.Trim({second});
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_TRUE(QFileInfo::exists(second));
    // The extension check ignores case, so ".RX2" counts and ".wav" does not.
    EXPECT_TRUE(TRexDragCache::IsRexFile(QStringLiteral("/a/Loop.RX2")));
    EXPECT_FALSE(TRexDragCache::IsRexFile(QStringLiteral("/a/loop.wav")));
}

} // namespace
