#pragma once

#include "core/Exception.h"
#include "core/IniDocument.h"

#include <QString>
#include <QStringList>

class EIniFileError : public Exception {
public:
    using Exception::Exception;
};

// The settings store: an INI file read into memory on first use after its path is
// set, and written back whole after every write or erase so that the file on disk
// is always current. Writes replace the file atomically; a failed write raises
// EIniFileError and leaves the previous file in place. Names and values
// round-trip exactly, whatever characters they hold.
class TRegIniFile {
public:
    // A group of writes that reaches the disk as one atomic file write: while a
    // batch lives, writes and erases change the store in memory only, and the
    // outermost batch writes the file when it is committed. Saving many keys so
    // neither rewrites the file per key nor leaves it half written when the
    // program is killed. A batch that ends uncommitted (an exception on its
    // way) still writes what was changed, logging a failure instead of raising.
    class TBatch {
    public:
        explicit TBatch(TRegIniFile& store);
        ~TBatch();
        TBatch(const TBatch&) = delete;
        TBatch& operator=(const TBatch&) = delete;

        // Ends the batch; the outermost one writes the file, raising EIniFileError
        // as a single write would.
        void Commit();

    private:
        bool End();

        TRegIniFile& FStore;
        bool FOpen = true;
    };

    TRegIniFile() = default;
    explicit TRegIniFile(const QString& path) { SetPath(path); }

    // Set once the user has been told that this file cannot be written.
    bool WriteFailureReported = false;

    QString Path() const { return FPath; }
    void SetPath(const QString& path);

    QString ReadString(const QString& Section, const QString& Key, const QString& Default) const;
    int ReadInteger(const QString& Section, const QString& Key, int Default) const;
    bool ReadBool(const QString& Section, const QString& Key, bool Default) const;
    void WriteString(const QString& Section, const QString& Key, const QString& Value);
    void WriteInteger(const QString& Section, const QString& Key, int Value);
    void WriteBool(const QString& Section, const QString& Key, bool Value);

    bool ValueExists(const QString& Section, const QString& Key) const;
    bool SectionExists(const QString& Section) const;
    QStringList ReadSection(const QString& Section) const;
    QStringList ReadSections() const;
    void EraseSection(const QString& Section);
    void DeleteKey(const QString& Section, const QString& Key);

private:
    const TIniDocument& Document() const;
    TIniDocument& Document();
    void Changed();
    void Flush();

    QString FPath;
    mutable TIniDocument FDocument;
    mutable bool FLoaded = false;
    int FBatchDepth = 0;
    bool FUnwritten = false; // changed in memory since the file was last written
};
