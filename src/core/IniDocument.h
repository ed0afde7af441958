#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The contents of an INI text: sections in file order, each with its keys in
// order. Section and key names match without regard to letter case, as INI files
// always have; their spelling is kept as first written. Lookups go through hash
// indexes, so reading a file and asking for its keys stay linear in its size.
class TIniDocument {
public:
    // Plain: names and values as they stand (desktop entries, which have escapes
    // of their own). Quoted: what the settings store writes, see IniQuoting.h.
    enum class TQuoting { Plain, Quoted };

    // Reads UTF-8 text with or without a BOM, CR LF or LF line ends. Lines that are
    // neither a section header nor "key=value" are passed over; of duplicate keys
    // the first one counts.
    static TIniDocument Parse(const QByteArray& text, TQuoting quoting = TQuoting::Plain);
    // Writes quoted where a name or value needs it, so that any text round-trips.
    QByteArray Serialize() const;

    std::optional<QString> Value(const QString& section, const QString& key) const;
    void SetValue(const QString& section, const QString& key, const QString& value);
    bool DeleteKey(const QString& section, const QString& key);
    bool EraseSection(const QString& section);
    bool SectionExists(const QString& section) const;
    QStringList Keys(const QString& section) const;
    QStringList Sections() const;

private:
    struct TEntry {
        QString Key;
        QString Value;
    };
    struct TSection {
        QString Name;
        QList<TEntry> Entries;
        QHash<QString, qsizetype> Index; // folded key → position in Entries

        const TEntry* Find(const QString& key) const;
        void Set(const QString& key, const QString& value, bool replace);
        bool Remove(const QString& key);
    };

    const TSection* FindSection(const QString& name) const;
    TSection& SectionForWriting(const QString& name);
    void ParseLine(const QString& line, TQuoting quoting, TSection*& current);

    QList<TSection> FSections;
    QHash<QString, qsizetype> FSectionIndex; // folded name → position in FSections
};
