/*
 * Holds an INI text as a list of sections, each a list of entries, with a hash from case-folded
 * name to list position beside each list, so lookups skip a scan. Parse hands each trimmed line to
 * ParseLine, which tracks the current section and adds entries without replacing earlier ones;
 * SetValue uses the same Set with replacement on. A removal shifts the list, so ForgetPosition
 * must renumber the hash after it to keep every position pointing at its item. Serialize always
 * writes through the quoting functions, whatever mode the text was parsed in.
 */
#include "core/IniDocument.h"

#include "core/IniQuoting.h"

namespace {

QString Folded(const QString& name) {
    // Case folding gives names that differ only in letter case one hash key.
    return name.toCaseFolded();
}

// After the item at position is removed, the positions after it move down by one.
void ForgetPosition(QHash<QString, qsizetype>& index, QHash<QString, qsizetype>::const_iterator removed) {
    // The position is read before erase, since the iterator is invalid afterwards. The renumbering
    // walks the whole hash, so each removal costs linear time.
    const qsizetype position = *removed;
    index.erase(removed);
    for (auto i = index.begin(); i != index.end(); ++i)
        if (*i > position)
            --*i;
}

struct TRawEntry {
    QString Key;
    QString Value;
};

// Splits "key=value"; nothing for a line without a key.
std::optional<TRawEntry> SplitEntry(const QString& line, TIniDocument::TQuoting quoting) {
    // In quoted mode a key may be a well-formed quoted text, so it can hold '='. When no '='
    // follows its closing quote, the line falls back to a plain split at the first '='.
    if (quoting == TIniDocument::TQuoting::Quoted)
        if (const std::optional<TIniQuotedText> key = ReadQuotedIniText(line)) {
            const QString rest = line.mid(key->End).trimmed();
            if (rest.startsWith(QLatin1Char('=')))
                return TRawEntry{key->Text, UnquoteIniValue(rest.mid(1).trimmed())};
        }
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    // equals is 0 for a line such as "=x", which has no key, and -1 when there is no '=' at all.
    if (equals <= 0)
        return std::nullopt;
    const QString value = line.mid(equals + 1).trimmed();
    return TRawEntry{line.left(equals).trimmed(),
                     quoting == TIniDocument::TQuoting::Quoted ? UnquoteIniValue(value) : value};
}

} // namespace

const TIniDocument::TEntry* TIniDocument::TSection::Find(const QString& key) const {
    const auto found = Index.constFind(Folded(key));
    return found == Index.cend() ? nullptr : &Entries[*found];
}

void TIniDocument::TSection::Set(const QString& key, const QString& value, bool replace) {
    const QString folded = Folded(key);
    const auto found = Index.constFind(folded);
    if (found == Index.cend()) {
        // Entries.size() taken before the append is exactly the position the new entry gets; the
        // key keeps the spelling first written.
        Index.insert(folded, Entries.size());
        Entries.append({key, value});
    } else if (replace) {
        Entries[*found].Value = value;
    }
}

bool TIniDocument::TSection::Remove(const QString& key) {
    const auto found = Index.constFind(Folded(key));
    if (found == Index.cend())
        return false;
    Entries.removeAt(*found);
    ForgetPosition(Index, found);
    return true;
}

TIniDocument TIniDocument::Parse(const QByteArray& text, TQuoting quoting) {
    TIniDocument document;
    QByteArrayView rest(text);
    // Skips the UTF-8 byte order mark.
    if (rest.startsWith("\xEF\xBB\xBF"))
        rest = rest.sliced(3);
    // current points into FSections. It stays valid because sections are appended only on a header
    // line, which also resets it.
    TSection* current = nullptr;
    while (!rest.isEmpty()) {
        // Only '\n' splits lines; trimming each line also removes the '\r' of CR LF.
        const qsizetype end = rest.indexOf('\n');
        const QByteArrayView rawLine = end < 0 ? rest : rest.first(end);
        rest = end < 0 ? QByteArrayView() : rest.sliced(end + 1);
        document.ParseLine(QString::fromUtf8(rawLine).trimmed(), quoting, current);
    }
    return document;
}

void TIniDocument::ParseLine(const QString& line, TQuoting quoting, TSection*& current) {
    if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
        return;
    if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
        const QString name = line.mid(1, line.size() - 2).trimmed();
        // A repeated header returns the existing section, so its later entries merge into the
        // first one.
        current = &SectionForWriting(quoting == TQuoting::Quoted ? UnquoteIniValue(name) : name);
        return;
    }
    // Entries before the first header belong to no section and are dropped.
    if (!current)
        return;
    if (const std::optional<TRawEntry> entry = SplitEntry(line, quoting))
        current->Set(entry->Key, entry->Value, false);
}

QByteArray TIniDocument::Serialize() const {
    QString text;
    for (const TSection& section : FSections) {
        // A blank line separates sections.
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += QLatin1Char('[') + QuoteIniValue(section.Name) + QStringLiteral("]\n");
        for (const TEntry& entry : section.Entries)
            text +=
                QuoteIniKey(entry.Key) + QLatin1Char('=') + QuoteIniValue(entry.Value) + QLatin1Char('\n');
    }
    return text.toUtf8();
}

const TIniDocument::TSection* TIniDocument::FindSection(const QString& name) const {
    const auto found = FSectionIndex.constFind(Folded(name));
    return found == FSectionIndex.cend() ? nullptr : &FSections[*found];
}

TIniDocument::TSection& TIniDocument::SectionForWriting(const QString& name) {
    const QString folded = Folded(name);
    auto found = FSectionIndex.constFind(folded);
    if (found == FSectionIndex.cend()) {
        found = FSectionIndex.insert(folded, FSections.size());
        FSections.append({name, {}, {}});
    }
    return FSections[*found];
}

std::optional<QString> TIniDocument::Value(const QString& section, const QString& key) const {
    const TSection* found = FindSection(section);
    const TEntry* entry = found ? found->Find(key) : nullptr;
    return entry ? std::optional<QString>(entry->Value) : std::nullopt;
}

void TIniDocument::SetValue(const QString& section, const QString& key, const QString& value) {
    SectionForWriting(section).Set(key, value, true);
}

bool TIniDocument::DeleteKey(const QString& section, const QString& key) {
    const auto found = FSectionIndex.constFind(Folded(section));
    // The && skips Remove when the section does not exist, so false then means either no section
    // or no key.
    return found != FSectionIndex.cend() && FSections[*found].Remove(key);
}

bool TIniDocument::EraseSection(const QString& section) {
    const auto found = FSectionIndex.constFind(Folded(section));
    if (found == FSectionIndex.cend())
        return false;
    // Removes the section with all its entries, then renumbers the sections after it.
    FSections.removeAt(*found);
    ForgetPosition(FSectionIndex, found);
    return true;
}

bool TIniDocument::SectionExists(const QString& section) const {
    return FindSection(section) != nullptr;
}

QStringList TIniDocument::Keys(const QString& section) const {
    QStringList keys;
    if (const TSection* found = FindSection(section)) {
        keys.reserve(found->Entries.size());
        for (const TEntry& entry : found->Entries)
            keys.append(entry.Key);
    }
    return keys;
}

QStringList TIniDocument::Sections() const {
    QStringList names;
    for (const TSection& section : FSections)
        names.append(section.Name);
    return names;
}
