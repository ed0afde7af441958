/*
 * Tests the drag helpers on real files in a QTemporaryDir, which is removed when each test ends.
 * DragDataFor builds the MIME data for a list of paths. SplitDraggedFiles separates paths that are
 * files on disk from the rest, and MissingFromDragText words what was left out. DragPicture
 * renders the picture carried under the cursor, and its height is measured against the number of
 * rows shown.
 */
#include "browser/SampleDrag.h"
#include "browser/ui/DragPicture.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Creates an empty file with this name in the folder and returns its full path. A failed open is
// recorded as a test failure, but the path is still returned. The file is closed when the QFile
// goes out of scope.
QString Touch(const QTemporaryDir& folder, const QString& name) {
    QFile file(folder.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(name);
    return file.fileName();
}

// Names that break in programs reading half-decoded URLs, in one drag.
TEST(SampleDrag, EveryNameArrivesIntactAsAURLAndAsAPlainPath) {
    QTemporaryDir folder;
    // The subfolder name holds both '#' and '?', which in a URL would start a fragment and a query
    // if they were left unescaped.
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("Drums #2?")));
    QStringList paths;
    for (const char* name : {"hat 100%.wav", "snare #3.wav", "what?.wav", "kick  two spaces.wav",
                             "Drums #2?/Ümlaut ß 鼓.wav", "percent%20already.wav"})
        paths << Touch(folder, QString::fromUtf8(name));

    // The caller owns the returned MIME data; the unique_ptr frees it at the end of the test.
    const std::unique_ptr<QMimeData> data(DragDataFor(paths));
    // Exactly two formats are offered, in this order: a URL list and plain text.
    EXPECT_EQ(data->formats(), (QStringList{QStringLiteral("text/uri-list"), QStringLiteral("text/plain")}));

    const QByteArray uriList = data->data(QStringLiteral("text/uri-list"));
    // trimmed drops the final line end so that split gives one entry a path; each line is trimmed
    // again below, because uri-list lines may end in CR LF.
    const QList<QByteArray> lines = uriList.trimmed().split('\n');
    ASSERT_EQ(lines.size(), paths.size());
    for (int i = 0; i < paths.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        SCOPED_TRACE(line.constData());
        // Every byte must be printable ASCII other than a space, so spaces, '%', '#', '?' and
        // non-ASCII letters must all arrive percent-encoded.
        for (const char c : line)
            EXPECT_TRUE(c > ' ' && c < 127) << "a URL carries no raw space or non-ASCII byte";
        // Decoding must give back the exact path; "percent%20already" only survives if its own '%'
        // was escaped rather than read as a space.
        EXPECT_EQ(QUrl::fromEncoded(line).toLocalFile(), paths[i]);
    }
    // The plain-text form is the paths themselves, one a line, in the order given.
    EXPECT_EQ(data->text().split(QLatin1Char('\n')), paths);
}

TEST(SampleDrag, FilesGoneFromDiskStayBehindWithAWord) {
    QTemporaryDir folder;
    const QString here = Touch(folder, QStringLiteral("here.wav"));
    const QString gone = folder.filePath(QStringLiteral("gone.wav"));
    const QString alsoGone = folder.filePath(QStringLiteral("also gone.wav"));
    const QString aFolder = folder.path(); // a folder is not a file to hand over

    // Each list keeps the input order, so gone comes before aFolder in Missing.
    const TDraggedFiles mixed = SplitDraggedFiles({gone, here, aFolder});
    EXPECT_EQ(mixed.Present, QStringList{here});
    EXPECT_EQ(mixed.Missing, (QStringList{gone, aFolder}));
    // Several missing paths are given as a count, one is quoted by its path, none gives an empty
    // string, and all missing gives a sentence of its own.
    EXPECT_EQ(MissingFromDragText(mixed),
              QStringLiteral("2 files missing from disk were left out of the drag."));

    EXPECT_EQ(MissingFromDragText(SplitDraggedFiles({here})), QString());
    EXPECT_EQ(MissingFromDragText(SplitDraggedFiles({gone, here})),
              QStringLiteral("\"%1\" is missing from disk and was left out of the drag.").arg(gone));
    const TDraggedFiles allGone = SplitDraggedFiles({gone, alsoGone});
    EXPECT_TRUE(allGone.Present.isEmpty());
    EXPECT_EQ(MissingFromDragText(allGone),
              QStringLiteral("Not dragged: none of the 2 selected files is on disk."));
}

// The picture grows with the rows up to five, then adds one line for the rest.
TEST(SampleDrag, ThePictureShowsUpToFiveRowsAndACountOfTheRest) {
    QWidget from;
    // Builds the given number of rows with placeholder names and returns the picture's height in
    // device-independent pixels, so the result does not depend on the screen's scale.
    const auto heightFor = [&](int rows, int total) {
        QList<TDragRow> shown;
        for (int row = 0; row < rows; ++row)
            shown.append({QIcon(), QStringLiteral("Sample %1").arg(row)});
        const QPixmap picture = DragPicture(shown, total, from);
        EXPECT_FALSE(picture.isNull());
        return picture.deviceIndependentSize().height();
    };
    const qreal one = heightFor(1, 1), two = heightFor(2, 2);
    // The height one name line adds, taken as the difference between one and two rows so that any
    // fixed margin cancels out.
    const qreal row = two - one;
    EXPECT_GT(row, 0);
    EXPECT_DOUBLE_EQ(heightFor(5, 5), one + 4 * row);
    // Five names are shown out of eight, and the count of the rest takes one more line: the height
    // of six rows.
    EXPECT_DOUBLE_EQ(heightFor(5, 8), one + 5 * row); // "+ 3 more"
    EXPECT_DOUBLE_EQ(heightFor(8, 8), one + 5 * row); // never more than five names
}

} // namespace
