#pragma once

#include "db/RawStatement.h"

#include <QtGlobal>
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The text columns of the sample view (SampleInfoView) the list sorts or searches by.
enum TTextColumn { tcName, tcExtension, tcFileType, tcPath, tcComment, tcCategory, TextColumnCount };
// Its number columns. Every value is held as a double, which is exact for the
// integers a library holds (below 2^53) and for its real numbers.
enum TNumberColumn {
    ncSampleRate,
    ncChannels,
    ncBitsPerSample,
    ncDuration,
    ncFileSize,
    ncModifiedDateTime,
    ncRating,
    ncTempo, // the tempo shown: the user's, the file's or the detected one (Bpm)
    ncTimeSigNumerator,
    ncTimeSigDenominator,
    ncRootNote,
    ncDetectedTempo,
    ncKeyIndex,
    ncPitchClass,
    ncLoudnessRank,
    NumberColumnCount
};

// Texts as stored, each kept once however many samples share it (folders,
// types and extensions repeat on every sample; names often do).
class TTextPool {
public:
    uint32_t Add(std::string_view text);
    void Reserve(size_t texts);
    const std::string& Text(uint32_t id) const { return *FTexts[id]; }
    uint32_t Size() const { return uint32_t(FTexts.size()); }

private:
    struct THash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };
    std::unordered_map<std::string, uint32_t, THash, std::equal_to<>> FIndex;
    std::vector<const std::string*> FTexts; // the map's keys stay where they are
};

struct TSampleKeyRow {
    qint64 ID = -1; // -1: the sample is gone
    std::array<uint32_t, TextColumnCount> Texts{};
    std::array<double, NumberColumnCount> Numbers{};
};

// The sort and search keys of every sample in the sample view, read from the
// library and kept in memory. Rows keep their place while the keys live; a
// deleted sample leaves a row without identifier.
class TSampleKeys {
public:
    // Reads every sample. False when a value is of a kind the keys do not hold as
    // SQLite compares it (text in a number column, a blob, a huge integer): the
    // list then asks SQLite to sort.
    bool LoadAll(sqlite3* db);

    // The same read in slices, so that a large library is read between the
    // window's events: BeginLoad empties the keys, ContinueLoad reads for about
    // the budget and tells whether the read is over.
    enum class TLoad { Reading, Done, Unsupported };
    void BeginLoad(sqlite3* db);
    TLoad ContinueLoad(std::chrono::milliseconds budget);
    bool Loading() const { return FLoading != nullptr; }
    // Reads these samples again; adds the rows of new samples and empties those of
    // deleted ones. The rows touched are appended to touchedRows.
    bool Reload(sqlite3* db, const std::unordered_set<qint64>& ids, std::vector<uint32_t>& touchedRows);

    uint32_t RowCount() const { return uint32_t(FRows.size()); }
    const TSampleKeyRow& Row(uint32_t row) const { return FRows[row]; }
    std::optional<uint32_t> RowOf(qint64 id) const;
    const TTextPool& Texts() const { return FTexts; }

private:
    enum class TRead { Row, End, Unsupported };
    TRead ReadRow(sqlite3_stmt* statement, TSampleKeyRow& row);
    void Put(const TSampleKeyRow& row);

    std::vector<TSampleKeyRow> FRows;
    std::unordered_map<qint64, uint32_t> FRowOfID;
    TTextPool FTexts;
    TRawStatement FLoading;
};
