#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The contents of an INI text: sections in file order, each with its keys in
// order. Section and key names match without regard to letter case, as INI files
// always have; their spelling is kept as first written. Keys may hold any
// character but "=" and line ends (navigator paths with "\" included).
class TIniDocument {
public:
    // Reads UTF-8 text with or without a BOM, CR LF or LF line ends. Lines that are
    // neither a section header nor "key=value" are passed over; of duplicate keys
    // the first one counts.
    static TIniDocument Parse(const QByteArray& text);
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
    };

    const TSection* FindSection(const QString& name) const;
    TSection* FindSection(const QString& name);
    static qsizetype FindEntry(const TSection& section, const QString& key);

    QList<TSection> FSections;
};
