/*
 * Implements the file-system and library helpers of TMaintenanceTest. They make files and folders
 * under the fixture's temporary folder FDir, add sample rows, take a text snapshot of the library,
 * and make one sample's deletion fail.
 */
#include "maintenance/MaintenanceFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString TMaintenanceTest::MakeFile(const QString& relativePath) {
    const QString path = FilePath(relativePath);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // Opening for writing creates an empty file. On failure the problem is reported, but the path
    // is still returned.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    return path;
}

QString TMaintenanceTest::MakeFolder(const QString& relativePath) {
    QDir().mkpath(FilePath(relativePath));
    return Folder(relativePath);
}

QString TMaintenanceTest::Folder(const QString& relativePath) const {
    return FDir.path() + QLatin1Char('/') + relativePath + QLatin1Char('/');
}

qint64 TMaintenanceTest::AddFileSample(const QString& folder, const QString& name, bool onDisk) {
    if (onDisk) {
        QDir().mkpath(folder);
        // The folder must end with a slash, as Folder returns it, because the name is appended
        // directly. The file gets a .wav extension.
        QFile file(folder + name + QStringLiteral(".wav"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    }
    TTestSample sample;
    sample.Path = folder;
    sample.Name = name;
    return AddSample(sample);
}

QStringList TMaintenanceTest::LibrarySnapshot() {
    // ORDER BY 1 sorts the lines as text, so two snapshots of the same library compare equal line
    // for line.
    return QueryTexts(QStringLiteral(
        "SELECT ID || ' sample ' || Name || ' ' || Rating || ' ' || Comment FROM Sample UNION ALL "
        "SELECT SampleID || ' tag ' || TagID FROM SampleTag UNION ALL "
        "SELECT SampleID || ' group ' || SampleGroupID FROM SampleGroupSample ORDER BY 1"));
}

QStringList WithoutSamples(QStringList snapshot, const QList<qint64>& sampleIDs) {
    for (qint64 id : sampleIDs)
        snapshot.removeIf([&](const QString& line) { return line.startsWith(QString::number(id) + u' '); });
    return snapshot;
}

void TMaintenanceTest::FailDeletingSample(qint64 sampleID) {
    // The temporary trigger aborts the delete of that one ID only, raising a disk I/O error
    // message.
    FDB.Execute16(QStringLiteral("CREATE TEMP TRIGGER FailDelete BEFORE DELETE ON Sample WHEN OLD.ID = %1 "
                                 "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END;")
                      .arg(sampleID));
}
