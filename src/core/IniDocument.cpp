#include "core/IniDocument.h"

namespace {

bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

TIniDocument TIniDocument::Parse(const QByteArray& text) {
    TIniDocument document;
    QByteArrayView rest(text);
    if (rest.startsWith("\xEF\xBB\xBF"))
        rest = rest.sliced(3);
    TSection* current = nullptr;
    while (!rest.isEmpty()) {
        const qsizetype end = rest.indexOf('\n');
        QByteArrayView rawLine = end < 0 ? rest : rest.first(end);
        rest = end < 0 ? QByteArrayView() : rest.sliced(end + 1);
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString name = line.mid(1, line.size() - 2).trimmed();
            current = document.FindSection(name);
            if (!current) {
                document.FSections.append({name, {}});
                current = &document.FSections.last();
            }
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!current || equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        if (FindEntry(*current, key) < 0)
            current->Entries.append({key, line.mid(equals + 1).trimmed()});
    }
    return document;
}

QByteArray TIniDocument::Serialize() const {
    QString text;
    for (const TSection& section : FSections) {
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += QLatin1Char('[') + section.Name + QStringLiteral("]\n");
        for (const TEntry& entry : section.Entries)
            text += entry.Key + QLatin1Char('=') + entry.Value + QLatin1Char('\n');
    }
    return text.toUtf8();
}

const TIniDocument::TSection* TIniDocument::FindSection(const QString& name) const {
    for (const TSection& section : FSections)
        if (SameName(section.Name, name))
            return &section;
    return nullptr;
}

TIniDocument::TSection* TIniDocument::FindSection(const QString& name) {
    return const_cast<TSection*>(std::as_const(*this).FindSection(name));
}

qsizetype TIniDocument::FindEntry(const TSection& section, const QString& key) {
    for (qsizetype i = 0; i < section.Entries.size(); ++i)
        if (SameName(section.Entries[i].Key, key))
            return i;
    return -1;
}

std::optional<QString> TIniDocument::Value(const QString& section, const QString& key) const {
    const TSection* found = FindSection(section);
    if (!found)
        return std::nullopt;
    const qsizetype index = FindEntry(*found, key);
    if (index < 0)
        return std::nullopt;
    return found->Entries[index].Value;
}

// Line ends and surrounding blanks cannot survive a round trip through the file,
// so they are not let in.
static QString Storable(const QString& text) {
    QString result = text;
    result.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return result.trimmed();
}

void TIniDocument::SetValue(const QString& section, const QString& key, const QString& value) {
    TSection* found = FindSection(section);
    if (!found) {
        FSections.append({Storable(section), {}});
        found = &FSections.last();
    }
    const QString storedKey = Storable(key);
    const qsizetype index = FindEntry(*found, storedKey);
    if (index < 0)
        found->Entries.append({storedKey, Storable(value)});
    else
        found->Entries[index].Value = Storable(value);
}

bool TIniDocument::DeleteKey(const QString& section, const QString& key) {
    TSection* found = FindSection(section);
    const qsizetype index = found ? FindEntry(*found, key) : -1;
    if (index < 0)
        return false;
    found->Entries.removeAt(index);
    return true;
}

bool TIniDocument::EraseSection(const QString& section) {
    for (qsizetype i = 0; i < FSections.size(); ++i)
        if (SameName(FSections[i].Name, section)) {
            FSections.removeAt(i);
            return true;
        }
    return false;
}

bool TIniDocument::SectionExists(const QString& section) const {
    return FindSection(section) != nullptr;
}

QStringList TIniDocument::Keys(const QString& section) const {
    QStringList keys;
    if (const TSection* found = FindSection(section))
        for (const TEntry& entry : found->Entries)
            keys.append(entry.Key);
    return keys;
}

QStringList TIniDocument::Sections() const {
    QStringList names;
    for (const TSection& section : FSections)
        names.append(section.Name);
    return names;
}
