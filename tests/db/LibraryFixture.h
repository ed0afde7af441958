#pragma once

#include "core/ChLog.h"

#include "db/SampleDB.h"

#include <QDateTime>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

// What a test sample row holds; the rest of the columns keep their defaults.
struct TTestSample {
    QString Name = QStringLiteral("Kick 01");
    QString Extension = QStringLiteral("wav");
    QString Path = QStringLiteral("/samples/Drums/");
    int FileTypeID = 1;
    int SampleRate = 44100;
    int Channels = 2;
    int BitsPerSample = 16;
    int Duration = 500;
    qint64 FileSize = 1000;
    int Rating = 0;
    QString Comment;
    double Tempo = 0;
    QDateTime Modified;
    QDateTime Added;
    QDateTime LastPreview;
    int TimeSigNumerator = 0;
    int TimeSigDenominator = 0;
    int RootNote = 0;
};

// Adds a sample row (and its folder's Path row when new) to an open library.
qint64 AddTestSample(TSamplesDatabase& db, const TTestSample& sample);

// A temporary folder with the log pointed into it, for tests that need files.
class TTempFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    QString FilePath(const QString& name) const { return FDir.filePath(name); }
    QStringList LogLines() const;

    QTemporaryDir FDir;

private:
    QString FOldLogFileName;
    TChLog::TLevel FOldLogLevel = TChLog::TLevel::Debug;
};

// A new library file at the current schema version, open for the test.
class TLibraryTest : public TTempFolderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    qint64 AddSample(const TTestSample& sample = {});
    qint64 QueryInt(const QString& sql);
    QStringList QueryTexts(const QString& sql);

    QString FPath;
    TSamplesDatabase FDB;
};

// The first column of the first row a query gives on a connection; -1 without a row.
qint64 QueryIntOn(TSqliteConnection& db, const QString& sql);
// Runs SQL on a library file through a separate plain connection.
qint64 QueryIntIn(const QString& path, const QString& sql);
