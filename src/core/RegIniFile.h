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
// EIniFileError and leaves the previous file in place.
class TRegIniFile {
public:
    TRegIniFile() = default;
    explicit TRegIniFile(const QString& path) { SetPath(path); }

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
    void Flush();

    QString FPath;
    mutable TIniDocument FDocument;
    mutable bool FLoaded = false;
};
