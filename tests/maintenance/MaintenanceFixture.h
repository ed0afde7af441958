#pragma once

#include "db/LibraryFixture.h"

#include <QApplication>
#include <QString>
#include <QTimer>
#include <functional>

// A library with sample files on disk, for the maintenance windows.
class TMaintenanceTest : public TLibraryTest {
protected:
    // Creates the file (and its folders) under the test's folder; returns its full path.
    QString MakeFile(const QString& relativePath);
    QString MakeFolder(const QString& relativePath);
    // A folder path under the test's folder, ending with "/", not created.
    QString Folder(const QString& relativePath) const;
    // Adds a sample row for a file; with onDisk the file is created too.
    qint64 AddFileSample(const QString& folder, const QString& name, bool onDisk);
    // Every sample with its rating and comment, and every tag and group link, as
    // lines of text that begin with the sample's identifier.
    QStringList LibrarySnapshot();
    // Makes the library refuse to delete the sample: the failure a full disk or a
    // damaged file would raise in the middle of a change.
    void FailDeletingSample(qint64 sampleID);
};

// A snapshot without the lines of the given samples.
QStringList WithoutSamples(QStringList snapshot, const QList<qint64>& sampleIDs);

// Runs action on the modal window of type TForm once it is shown (by an exec()
// that the test is about to start).
template <typename TForm> void WhenShown(std::function<void(TForm&)> action) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        auto* form = qobject_cast<TForm*>(QApplication::activeModalWidget());
        if (!form || !form->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        action(*form);
    });
    timer->start();
}
