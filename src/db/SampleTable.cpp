/*
 * Reads single samples from SampleInfoView into a cache and writes the Sample table's edits and
 * deletions. Data looks in the cache first, then adds a record and fills it through one prepared
 * statement kept in FDataStatement. OpenCache and CloseCache discard that statement along with the
 * cache. Each update or delete ends with ClearCacheFor or ClearCache, so the next Data call reads
 * the row again.
 */
#include "db/SampleTable.h"

#include "db/AnalysisTable.h"
#include "db/CorrectionTable.h"
#include "db/RowStatements.h"

#include <QDateTime>
#include <sqlite3.h>

namespace {

// ReadData reads these columns by position, so a column added or moved here needs its index
// changed there.
const QString SampleDataSql = QStringLiteral(
    "SELECT\n  Name,\n  Extension,\n  FileType,\n  Path,\n"
    "  SampleRate,\n  Channels,\n  BitsPerSample,\n  Duration,\n"
    "  ModifiedDateTime,\n  FileSize,\n  Rating,\n  CanPlay,\n"
    "  Comment,\n  Tempo,\n  TimeSigNumerator,\n"
    "  TimeSigDenominator,\n  RootNote,\n  Bpm,\n  BpmSource,\n  DetectedTempo,\n"
    "  KeyIndex,\n  KeySource,\n  PitchClass,\n  Category,\n  CategorySource,\n"
    "  Loudness,\n  LoudnessIsShort,\n  Analysed,\n  Thumbnail,\n  TruePeak,\n  ThumbnailBands\nFROM "
    "SampleInfoView\nWHERE ID = ?;");

// Resets the statement when the scope ends, also when a step raised.
class TResetGuard {
public:
    explicit TResetGuard(TSqliteStatement& AStatement) : FStatement(AStatement) {}
    // The cached statement is reused for every sample, so it must be reset even when a step
    // throws, before the next bind.
    ~TResetGuard() { FStatement.Reset(); }
    TResetGuard(const TResetGuard&) = delete;
    TResetGuard& operator=(const TResetGuard&) = delete;

private:
    TSqliteStatement& FStatement;
};

} // namespace

void TSampleTable::OpenCache() {
    FCache = std::make_unique<TSampleCache>();
    // The statement is dropped with the old cache and prepared again on the next read.
    FDataStatement.reset();
}

void TSampleTable::CloseCache() {
    // The statement goes before the cache it was filling.
    FDataStatement.reset();
    FCache.reset();
}

PSampleData TSampleTable::Data(SampleId AId) {
    FConnection.CheckConnected();
    // FCache is dereferenced without a check, so OpenCache must have run first.
    if (TSampleData* cached = FCache->Find(AId.Value()))
        return cached;
    // The record is added before the read so that the cache holds it; if the read fails, it is
    // taken out again below.
    TSampleData* record = FCache->Add(AId.Value());
    try {
        ReadData(*record, AId);
    } catch (...) {
        // An empty record left behind would show a blank row until the cache is
        // cleared; without it the next call simply reads the sample again.
        FCache->Invalidate(AId.Value());
        throw;
    }
    return record;
}

void TSampleTable::ReadData(TSampleData& AData, SampleId AId) {
    if (!FDataStatement)
        FDataStatement.emplace(FConnection.PrepareEx(SampleDataSql));
    TLibraryStatement& s = *FDataStatement;
    s.BindByIndex(1, AId);
    // The guard is created after binding, so it covers the step and every column read.
    TResetGuard reset(s);
    if (s.Step() != SQLITE_ROW)
        return; // no such sample in the view: the empty record stays cached under the id
    AData.ID = AId.Value();
    AData.Name = s.Column_Str16(0);
    AData.Extension = s.Column_Str16(1);
    AData.FileType = s.Column_Str16(2);
    AData.Path = s.Column_Str16(3);
    AData.SampleRate = int(s.Column_Int64(4));
    AData.Channels = int(s.Column_Int64(5));
    AData.BitsPerSample = int(s.Column_Int64(6));
    AData.Duration = int(s.Column_Int64(7));
    AData.ModifiedDateTime = s.Column_DateTime(8);
    AData.FileSize = s.Column_Int64(9);
    AData.Rating = int(s.Column_Int64(10));
    AData.CanPlay = s.Column_Boolean(11);
    AData.Comment = s.Column_Str16(12);
    AData.Tempo = s.Column_Double(13);
    AData.TimeSigNumerator = int(s.Column_Int64(14));
    AData.TimeSigDenominator = int(s.Column_Int64(15));
    AData.RootNote = int(s.Column_Int64(16));
    AData.Bpm = s.Column_Double(17);
    AData.BpmSource = s.Column_Int(18);
    AData.DetectedTempo = s.Column_Double(19);
    AData.KeyIndex = s.Column_Int(20);
    AData.KeySource = s.Column_Int(21);
    AData.PitchClass = s.Column_Int(22);
    AData.Category = s.Column_Str16(23);
    AData.CategorySource = s.Column_Int(24);
    // A NULL loudness, like a NULL true peak below, becomes no value, not 0.
    AData.Loudness = s.Column_Type(25) == SQLITE_NULL ? std::nullopt : std::optional(s.Column_Double(25));
    AData.LoudnessIsShort = s.Column_Boolean(26);
    AData.Analysed = s.Column_Boolean(27);
    AData.Thumbnail = s.Column_Blob(28);
    AData.TruePeak = s.Column_Type(29) == SQLITE_NULL ? std::nullopt : std::optional(s.Column_Double(29));
    AData.ThumbnailBands = s.Column_Blob(30);
}

int TSampleTable::Count() {
    // Counts the Sample table itself, not the view's rows.
    TLibraryStatement statement = FConnection.PrepareEx(QStringLiteral("SELECT COUNT(*) FROM Sample"));
    return statement.Step() == SQLITE_ROW ? statement.Column_Int(0) : 0;
}

void TSampleTable::UpdateRating(SampleId AId, int ARating) {
    TLibraryStatement statement =
        FConnection.PrepareEx(QStringLiteral("UPDATE Sample SET Rating = :Rating WHERE ID = :ID"));
    statement.BindByName(QStringLiteral("Rating"), ARating);
    statement.BindByName(QStringLiteral("ID"), AId);
    statement.Step();
    // The cached record would still show the old rating, so it is dropped and the next Data call
    // reads the sample again.
    ClearCacheFor(AId);
}

void TSampleTable::UpdateRatingAndComment(SampleId AId, int ARating, const QString& AComment) {
    TLibraryStatement statement = FConnection.PrepareEx(
        QStringLiteral("UPDATE Sample SET Rating = :Rating, Comment = :Comment WHERE ID = :ID"));
    statement.BindByName(QStringLiteral("Rating"), ARating);
    statement.BindByName(QStringLiteral("Comment"), AComment);
    statement.BindByName(QStringLiteral("ID"), AId);
    statement.Step();
    ClearCacheFor(AId);
}

void TSampleTable::TouchPreviewDate(SampleId AId) {
    TLibraryStatement statement = FConnection.PrepareEx(QStringLiteral(
        "UPDATE Sample SET   LastPreviewDateTime = :LastPreviewDateTime,   PreviewCount = PreviewCount + 1 "
        "WHERE ID = :ID;"));
    // The preview time comes from the local clock, and PreviewCount grows by one in the same
    // statement.
    statement.BindByName(QStringLiteral("LastPreviewDateTime"), QDateTime::currentDateTime());
    statement.BindByName(QStringLiteral("ID"), AId);
    statement.Step();
    ClearCacheFor(AId);
}

void TSampleTable::CascadeDelete(SampleId AId) {
    // The sample's rows in the analysis and correction tables go first, then the sample itself,
    // its group memberships and its tags.
    TAnalysisTable(FConnection).DeleteOf(AId);
    TCorrectionTable(FConnection).DeleteOf(AId);
    RowStatements::ExecuteForId(FConnection,
                                {"DELETE FROM Sample WHERE ID = %d",
                                 "DELETE FROM SampleGroupSample WHERE SampleID = %d",
                                 "DELETE FROM SampleTag WHERE SampleID = %d"},
                                AId.Value());
    ClearCacheFor(AId);
}

void TSampleTable::CascadeDeleteOfFileType(FileTypeId AFileType) {
    TAnalysisTable(FConnection).DeleteOfFileType(AFileType);
    TCorrectionTable(FConnection).DeleteOfFileType(AFileType);
    // The link rows are deleted before the Sample rows because their subselects find samples
    // through Sample.FileTypeID, and they would match nothing once those rows were gone.
    RowStatements::ExecuteForId(
        FConnection,
        {"DELETE FROM SampleGroupSample WHERE SampleID IN (SELECT ID FROM Sample WHERE FileTypeID = %d)",
         "DELETE FROM SampleTag WHERE SampleID IN (SELECT ID FROM Sample WHERE FileTypeID = %d)",
         "DELETE FROM Sample WHERE FileTypeID = %d"},
        AFileType.Value());
    // Any number of samples may be gone, so the whole cache is cleared.
    ClearCache();
}

// Both cache helpers do nothing while no cache is open.
void TSampleTable::ClearCache() {
    if (FCache)
        FCache->Clear();
}

void TSampleTable::ClearCacheFor(SampleId AId) {
    if (FCache)
        FCache->Invalidate(AId.Value());
}
