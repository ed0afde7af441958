#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// One sample's displayed values, as the list, the info panel and the properties
// dialog show them.
struct TSampleData {
    qint64 ID = 0;
    QString Name;
    QString Extension;
    QString FileType;
    QString Path;
    int SampleRate = 0;
    int Channels = 0;
    int BitsPerSample = 0;
    int Duration = 0;
    QDateTime ModifiedDateTime;
    qint64 FileSize = 0;
    int Rating = 0;
    bool CanPlay = false;
    QString Comment;
    double Tempo = 0.0;
    int TimeSigNumerator = 0;
    int TimeSigDenominator = 0;
    int RootNote = 0;
    // What the content analysis and the user's corrections add (SampleInfoView.h);
    // sources are TValueSource numbers.
    double Bpm = 0.0; // the tempo shown: the user's, the file's or the detected one
    int BpmSource = 0;
    double DetectedTempo = 0.0;
    int KeyIndex = -1; // tonic 0..11, +12 for minor
    int KeySource = 0;
    int PitchClass = -1;
    QString Category;
    int CategorySource = 0;
    std::optional<double> Loudness; // LUFS; empty when not measured or silent
    bool LoudnessIsShort = false;
    std::optional<double> TruePeak; // dBTP; empty where Loudness is
    bool Analysed = false;
    QByteArray Thumbnail;
    QByteArray ThumbnailBands; // one byte a column of Thumbnail; empty when not measured
};
using PSampleData = const TSampleData*;

// Sample records by identifier, at most Capacity of them, ordered from most to
// least recently used; when full, the least recently used record makes room.
// Record addresses never move: a returned pointer stays valid until its id is
// invalidated, the cache is cleared or its slot is reused for another id.
class TSampleCache {
public:
    static constexpr int DefaultCapacity = 5120;

    // Half again as many buckets as records keeps the chains about one long.
    explicit TSampleCache(int ACapacity = DefaultCapacity);

    // The record of AID, which becomes the most recently used; nullptr when absent.
    TSampleData* Find(qint64 AID);
    // A new empty record for AID at the front of the order.
    TSampleData* Add(qint64 AID);
    void Invalidate(qint64 AID);
    void Clear();

    int Count() const { return FCount; }
    int Capacity() const { return FCapacity; }

private:
    static constexpr int None = -1;
    struct TSlot {
        TSampleData Data;
        qint64 Key = 0;
        int Prev = None; // towards the most recently used
        int Next = None; // towards the least recently used
        int BucketNext = None;
    };

    int Bucket(qint64 AID) const;
    // The slot of AID, moved to the front of its bucket chain; None when absent.
    int FindSlot(qint64 AID);
    void RemoveFromBucket(int ASlot);
    void Unlink(int ASlot);
    void LinkFront(int ASlot);
    int TakeFreeSlot();

    int FCapacity;
    std::vector<TSlot> FSlots; // reserved to capacity once, so never reallocated
    std::vector<int> FBuckets;
    std::vector<int> FFreeSlots;
    int FHead = None;
    int FTail = None;
    int FCount = 0;
};
