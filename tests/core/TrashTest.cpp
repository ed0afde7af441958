/*
 * Tests MoveToTrash against a trash folder under a temporary XDG_DATA_HOME. Each test makes its
 * files under samples with Sample and moves them. It then checks the TTrashOutcome fields along
 * with the files and trashinfo entries on disk. The cases cover a plain move with its info file,
 * two files of the same name, and moves that fail without leaving an entry.
 */
#include "core/Trash.h"

#include "support/TestPaths.h"
#include "support/Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

class TrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        // With an invalid folder every path below would be relative, so the test stops here.
        ASSERT_TRUE(FDir.isValid());
        QDir().mkpath(FDir.filePath(QStringLiteral("samples")));
    }
    QString Sample(const QString& name, const QByteArray& bytes = "RIFF") {
        const QString path = FDir.filePath(QStringLiteral("samples/") + name);
        WriteWholeFile(path, bytes);
        return path;
    }
    // The trash the code is expected to use: Trash under the data home set below.
    QString Trash() const { return FDir.filePath(QStringLiteral("data/Trash")); }

    // Declared before FDataHome, which takes a path from it while it is being built.
    QTemporaryDir FDir;
    TScopedEnv FDataHome{"XDG_DATA_HOME", FDir.filePath(QStringLiteral("data"))};
};

TEST_F(TrashTest, MovesTheFileAndWritesItsOriginalPathAndDate) {
    // The name holds a space, a percent sign and an accented letter, and all three must be
    // percent-encoded in the info file.
    const QString path = Sample(QStringLiteral("Kick 100% é.wav"), "kick bytes");
    const TTrashOutcome outcome = MoveToTrash(path);
    ASSERT_TRUE(outcome.Moved) << outcome.Error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(outcome.TrashedPath, Trash() + QStringLiteral("/files/Kick 100% é.wav"));
    EXPECT_EQ(ReadWholeFile(outcome.TrashedPath), QByteArray("kick bytes"));
    EXPECT_EQ(outcome.InfoPath, Trash() + QStringLiteral("/info/Kick 100% é.wav.trashinfo"));
    const QString info = QString::fromUtf8(ReadWholeFile(outcome.InfoPath));
    // Slashes stay as they are. The percent sign becomes %25, and é becomes its two UTF-8 bytes,
    // %C3%A9.
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(path, "/"));
    EXPECT_TRUE(encoded.contains(QStringLiteral("Kick%20100%25%20%C3%A9.wav")));
    // The whole info file must match: the header, the encoded path, and a local date and time to
    // the second with no zone, each on its own line ending in a newline.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\[Trash Info\\]\nPath=") + QRegularExpression::escape(encoded) +
                           QStringLiteral("\nDeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n$"))
            .match(info)
            .hasMatch())
        << info.toStdString();
}

TEST_F(TrashTest, ASecondFileOfTheSameNameGetsAnEntryOfItsOwn) {
    const TTrashOutcome first = MoveToTrash(Sample(QStringLiteral("Snare.wav"), "first"));
    const TTrashOutcome second = MoveToTrash(Sample(QStringLiteral("Snare.wav"), "second"));
    ASSERT_TRUE(first.Moved && second.Moved);
    // The second file gets .2 before its extension, and its info file follows the new name, so
    // neither entry overwrites the other.
    EXPECT_EQ(second.TrashedPath, Trash() + QStringLiteral("/files/Snare.2.wav"));
    EXPECT_EQ(second.InfoPath, Trash() + QStringLiteral("/info/Snare.2.wav.trashinfo"));
    EXPECT_EQ(ReadWholeFile(first.TrashedPath), QByteArray("first"));
    EXPECT_EQ(ReadWholeFile(second.TrashedPath), QByteArray("second"));
}

TEST_F(TrashTest, AFileThatCannotMoveStaysAndLeavesNoEntry) {
    ASSERT_TRUE(MoveToTrash(Sample(QStringLiteral("made the trash.wav"))).Moved);
    const QString locked = Sample(QStringLiteral("locked.wav"), "keep me");
    const auto everyone = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                          QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // Every folder on the way into the trash is opened to all users, so only the closed samples
    // folder can stop the move.
    for (const QString& folder : {FDir.path(), FDir.filePath(QStringLiteral("data")), Trash(),
                                  Trash() + QStringLiteral("/files"), Trash() + QStringLiteral("/info")})
        QFile::setPermissions(folder, everyone);
    QFile::setPermissions(FDir.filePath(QStringLiteral("samples")), // read-only for all but its owner (root)
                          QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
                              QFileDevice::ExeOther);
    TTrashOutcome outcome;
    {
        // The move runs only while this object exists, so the folder permissions apply to it, and
        // the scope ends before the checks.
        const TUnprivilegedFileAccess unprivileged;
        outcome = MoveToTrash(locked);
    }
    EXPECT_FALSE(outcome.Moved);
    EXPECT_FALSE(outcome.Error.isEmpty());
    EXPECT_EQ(ReadWholeFile(locked), QByteArray("keep me"));
    // Each folder still holds only the first file's entry: a failed move must leave neither an
    // info file nor a copy.
    EXPECT_EQ(QDir(Trash() + QStringLiteral("/info")).entryList(QDir::Files).size(), 1);
    EXPECT_EQ(QDir(Trash() + QStringLiteral("/files")).entryList(QDir::Files).size(), 1);

    // A path that does not exist also fails and gives a message.
    const TTrashOutcome missing = MoveToTrash(FDir.filePath(QStringLiteral("samples/gone.wav")));
    EXPECT_FALSE(missing.Moved);
    EXPECT_FALSE(missing.Error.isEmpty());
}

} // namespace
