#pragma once

#include <QString>
#include <memory>

class TSamplesDatabase;
class TDISQLite3StatementEx;

// One recorded sample file: its folder (with the trailing "/"), name and extension.
struct TRecordedFile {
    qint64 ID = 0;
    QString Name;
    QString Extension;
    QString Path;

    QString FileName() const { return Name + QLatin1Char('.') + Extension; }
};

// Walks every recorded sample file once, by folder, name and extension, a few
// rows at a time: the caller may hand control back to the event loop between
// rows. The library must stay open while the cursor lives.
class TRecordedFileCursor {
public:
    explicit TRecordedFileCursor(TSamplesDatabase& db);
    ~TRecordedFileCursor();
    TRecordedFileCursor(const TRecordedFileCursor&) = delete;
    TRecordedFileCursor& operator=(const TRecordedFileCursor&) = delete;

    // Reads the next row into file; false once every row has been read.
    bool Next(TRecordedFile& file);

private:
    std::unique_ptr<TDISQLite3StatementEx> FStatement;
    bool FEnd = false;
};
