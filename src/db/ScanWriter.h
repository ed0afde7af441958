#pragma once

#include "db/FileIdentity.h"
#include "db/SampleFileInfo.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

class TLibraryStatement;
class TLibraryConnection;

// An enabled file type and one of its extensions.
struct TFileTypeExtension {
    int FileTypeID = 0;
    QString Name;      // "WAV", "ReCycle", …
    QString Extension; // without the dot
    bool CanPlay = false;
};

// A sample file as the scanner records it. Name and extension are the UTF-8
// bytes found on disk, stored as they are.
struct TScannedSample {
    std::string_view Name;
    std::string_view Extension;
    qint64 PathID = -1;
    int FileTypeID = 0;
    TSampleFileInfo Info;
    qint64 ModifiedMs = 0; // since the epoch
    qint64 Size = 0;
    TFileIdentity Identity;
};

// The scanner's reads and writes of the library. Each statement is prepared
// once per writer and only rebound afterwards: a rescan of an unchanged tree
// runs the per-folder look-ups tens of thousands of times.
class TScanWriter {
public:
    // A sample of a folder: name and extension as stored (UTF-8), modification time as a Julian day.
    struct TSampleRow {
        qint64 ID = 0;
        std::string_view Name;
        std::string_view Extension;
        double ModifiedJulianDay = 0;
        bool ForceRescan = false;
        TFileIdentity Identity; // not known when the file was last read by an older build
    };
    using TSampleVisitor = std::function<void(const TSampleRow& row)>;

    explicit TScanWriter(TLibraryConnection& db);
    ~TScanWriter();
    TScanWriter(const TScanWriter&) = delete;
    TScanWriter& operator=(const TScanWriter&) = delete;

    QList<TFileTypeExtension> EnabledFileTypeExtensions();
    // The Path row of a folder (with its trailing "/"), matched exactly; -1 when there is none.
    qint64 FindPathID(const QString& directory);
    qint64 InsertPath(const QString& directory);
    void ForEachSampleInPath(qint64 pathID, const TSampleVisitor& visit);
    void InsertSample(const TScannedSample& sample);
    void UpdateSample(qint64 sampleID, const TScannedSample& sample);
    // Gives a sample its new place (folder, name, extension, file type),
    // keeping everything else the row and the rows about it hold.
    void MoveSample(qint64 sampleID, const TScannedSample& sample);
    void RecordIdentity(qint64 sampleID, const TFileIdentity& identity);
    // Removes a folder's Path row once the last of its samples moved away.
    void DeletePathIfEmpty(qint64 pathID);
    // The samples inserted or updated since the last call: what other
    // connections' copies of the library's rows must read again.
    std::vector<qint64> TakeWrittenSampleIDs();

private:
    TLibraryStatement& Prepared(std::unique_ptr<TLibraryStatement>& statement, const QString& sql);

    TLibraryConnection& FDB;
    std::unique_ptr<TLibraryStatement> FInsertSample;
    std::unique_ptr<TLibraryStatement> FUpdateSample;
    std::unique_ptr<TLibraryStatement> FInsertPath;
    std::unique_ptr<TLibraryStatement> FSelectPath;
    std::unique_ptr<TLibraryStatement> FSelectSamplesInPath;
    std::unique_ptr<TLibraryStatement> FMoveSample;
    std::unique_ptr<TLibraryStatement> FRecordIdentity;
    std::unique_ptr<TLibraryStatement> FDeletePathIfEmpty;
    std::vector<qint64> FWrittenSampleIDs;
};
