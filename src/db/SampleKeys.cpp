/*
 * Reads the sort and search keys of each sample from SampleInfoView into memory, one row per
 * sample, with texts pooled into numbered ids and numbers held as doubles, plus a map from sample
 * ID to row. A load runs either in one pass or in slices (BeginLoad, then ContinueLoad until it
 * stops answering Reading), keeping the open statement between slices; Reload later re-reads
 * single IDs. ReadRow serves both and answers Unsupported for any value the keys cannot hold in
 * SQLite's order, which ends the load.
 */
#include "db/SampleKeys.h"

#include "db/SQLite3Error.h"

#include <memory>
#include <sqlite3.h>

namespace {

// The view's columns in the order of the key columns: identifier, texts, numbers.
constexpr const char* KeySelect =
    "SELECT ID, Name, Extension, FileType, Path, Comment, Category, SampleRate, Channels, "
    "BitsPerSample, Duration, FileSize, ModifiedDateTime, Rating, Bpm, "
    "TimeSigNumerator, TimeSigDenominator, RootNote, DetectedTempo, KeyIndex, PitchClass, "
    "LoudnessRank FROM SampleInfoView";

// A double holds every integer of up to this magnitude exactly.
constexpr double ExactIntegerLimit = 9007199254740992.0; // 2^53

// Counts the Sample table, not the view: it only sizes the reservations. A failed step gives 0 and
// a negative count is clamped to 0.
size_t CountSamples(sqlite3* db) {
    const TRawStatement count = PrepareRaw(db, "SELECT COUNT(*) FROM Sample");
    return sqlite3_step(count.get()) == SQLITE_ROW
               ? size_t(std::max<sqlite3_int64>(sqlite3_column_int64(count.get(), 0), 0))
               : 0;
}

// A number as SQLite compares it, or nothing when a double would not keep its order.
std::optional<double> NumberOf(sqlite3_stmt* statement, int column) {
    // NULL, TEXT and BLOB values give nothing, so a row holding one makes the load Unsupported.
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER: {
        const double value = double(sqlite3_column_int64(statement, column));
        // For example an integer of 2^60 gives nothing, since neighbouring integers that large
        // would compare equal as doubles.
        if (value > ExactIntegerLimit || value < -ExactIntegerLimit)
            return std::nullopt;
        return value;
    }
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, column);
    default:
        return std::nullopt;
    }
}

} // namespace

void TTextPool::Reserve(size_t texts) {
    FIndex.reserve(texts);
    FTexts.reserve(texts);
}

// A repeated text returns its existing id, so an extension shared by a million samples is stored
// once. New ids are the current size, so ids run densely from 0 to Size() - 1.
uint32_t TTextPool::Add(std::string_view text) {
    if (const auto found = FIndex.find(text); found != FIndex.end())
        return found->second;
    const auto [inserted, _] = FIndex.emplace(std::string(text), uint32_t(FTexts.size()));
    // A node-based map keeps its keys at the same address through rehashing, so the pointer stays
    // valid.
    FTexts.push_back(&inserted->first);
    return inserted->second;
}

std::optional<uint32_t> TSampleKeys::RowOf(qint64 id) const {
    const auto found = FRowOfID.find(id);
    return found == FRowOfID.end() ? std::nullopt : std::optional<uint32_t>(found->second);
}

// Columns follow KeySelect: 0 is the ID, 1 to 6 the texts, then the numbers. A row left half
// filled by Unsupported is discarded by the callers. A step result other than a row or the end
// goes to SQLite3Check.
TSampleKeys::TRead TSampleKeys::ReadRow(sqlite3_stmt* statement, TSampleKeyRow& row) {
    const int result = sqlite3_step(statement);
    if (result == SQLITE_DONE)
        return TRead::End;
    if (result != SQLITE_ROW)
        SQLite3Check(sqlite3_db_handle(statement), result);
    row.ID = sqlite3_column_int64(statement, 0);
    for (int text = 0; text < TextColumnCount; ++text) {
        const int column = 1 + text;
        if (sqlite3_column_type(statement, column) != SQLITE_TEXT)
            return TRead::Unsupported;
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        // The byte count is taken after the text, so embedded zero bytes are kept.
        row.Texts[size_t(text)] = FTexts.Add({bytes, size_t(sqlite3_column_bytes(statement, column))});
    }
    for (int number = 0; number < NumberColumnCount; ++number) {
        const std::optional<double> value = NumberOf(statement, 1 + TextColumnCount + number);
        if (!value)
            return TRead::Unsupported;
        row.Numbers[size_t(number)] = *value;
    }
    return TRead::Row;
}

// An ID already present is overwritten in place, so the row numbers the orders refer to stay
// stable.
void TSampleKeys::Put(const TSampleKeyRow& row) {
    const auto [found, added] = FRowOfID.try_emplace(row.ID, uint32_t(FRows.size()));
    if (added)
        FRows.push_back(row);
    else
        FRows[found->second] = row;
}

bool TSampleKeys::LoadAll(sqlite3* db) {
    BeginLoad(db);
    TLoad state;
    // The hour-long budget makes this nearly one slice; the loop still repeats if a slice runs
    // out.
    while ((state = ContinueLoad(std::chrono::hours(1))) == TLoad::Reading) {
    }
    return state == TLoad::Done;
}

// Room is made for every row at once: growing a million rows, or rehashing
// their maps, in the middle of a slice would hold up the window for longer than
// the slice. Most samples' names are texts of their own.
void TSampleKeys::BeginLoad(sqlite3* db) {
    *this = TSampleKeys();
    const size_t samples = CountSamples(db);
    FRows.reserve(samples);
    FRowOfID.reserve(samples);
    FTexts.Reserve(samples);
    // The statement stays open between slices; Loading() is true until it is released.
    FLoading = PrepareRaw(db, KeySelect);
}

TSampleKeys::TLoad TSampleKeys::ContinueLoad(std::chrono::milliseconds budget) {
    using TClock = std::chrono::steady_clock;
    const TClock::time_point end = TClock::now() + budget;
    TSampleKeyRow row;
    for (int rows = 1;; ++rows) {
        TRead read = TRead::End;
        try {
            read = ReadRow(FLoading.get(), row);
        } catch (...) {
            FLoading.reset(); // a rollback on the connection ends the read: begin again
            throw;
        }
        if (read != TRead::Row) {
            FLoading.reset();
            return read == TRead::End ? TLoad::Done : TLoad::Unsupported;
        }
        Put(row);
        // The clock is read every 256 rows, so a slice can run up to 255 rows past its budget.
        if (rows % 256 == 0 && TClock::now() >= end)
            return TLoad::Reading;
    }
}

bool TSampleKeys::Reload(sqlite3* db, const std::unordered_set<qint64>& ids,
                         std::vector<uint32_t>& touchedRows) {
    const TRawStatement statement = PrepareRaw(db, std::string(KeySelect) + " WHERE ID = ?");
    for (const qint64 id : ids) {
        sqlite3_bind_int64(statement.get(), 1, id);
        TSampleKeyRow row;
        const TRead read = ReadRow(statement.get(), row);
        // The statement is reset before the result is checked, so it can be bound again for the
        // next ID.
        sqlite3_reset(statement.get());
        if (read == TRead::Unsupported)
            return false;
        if (read == TRead::Row) {
            Put(row);
            touchedRows.push_back(FRowOfID.at(id));
        } else if (const auto gone = RowOf(id)) {
            // The row stays, marked -1, so no other row moves; if the ID comes back later, Put
            // appends it as a new row.
            FRows[*gone].ID = -1;
            FRowOfID.erase(id);
            touchedRows.push_back(*gone);
        } // else neither listed before nor now: a sample outside the view
    }
    return true;
}
