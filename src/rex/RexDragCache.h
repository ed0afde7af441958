#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

class TRex;

// REX loops handed to other programs as WAV files, which every audio program
// reads: each loop rendered once into a folder of its own in the cache, named after
// the loop, and the cache kept under a size limit by dropping the oldest renders.
class TRexDragCache {
public:
    static constexpr qint64 DefaultLimitBytes = 512LL * 1024 * 1024;

    TRexDragCache(const TRex& rex, QString folder, qint64 limitBytes = DefaultLimitBytes);

    // $XDG_CACHE_HOME/Crateon/REX loops as WAV.
    static QString DefaultFolder();
    static bool IsRexFile(const QString& path);

    // The WAV of the loop at tempo (thousandths of a BPM; 0 keeps its own), rendered
    // now unless an unchanged loop was rendered at that tempo before. Raises as
    // TRex::RenderToFile does; a failed render leaves no file behind.
    QString WavFor(const QString& rexFile, std::uint32_t tempo);
    // Drops the oldest renders until the cache is under its limit, never those named.
    void Trim(const QStringList& keep) const;

private:
    const TRex& FRex;
    QString FFolder;
    qint64 FLimitBytes;
};
