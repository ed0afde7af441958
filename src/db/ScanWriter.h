#pragma once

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
};

// The scanner's reads and writes of the library. Each statement is prepared
// once per writer and only rebound afterwards: a rescan of an unchanged tree
// runs the per-folder look-ups tens of thousands of times.
class TScanWriter {
public:
    // id, name and extension as stored (UTF-8), modification time as a Julian day, rescan flag.
    using TSampleVisitor = std::function<void(qint64 id, std::string_view name, std::string_view extension,
                                              double modifiedJulianDay, bool forceRescan)>;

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
    std::vector<qint64> FWrittenSampleIDs;
};
