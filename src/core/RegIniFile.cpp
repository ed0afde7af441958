/*
 * Keeps an INI document in memory, loaded lazily from FPath, and writes it back whole with
 * QSaveFile. Every mutating call edits the document and then calls Changed. Changed flushes at
 * once, unless a TBatch is open, in which case only FUnwritten is set and the outermost batch
 * flushes when it ends.
 */
#include "core/RegIniFile.h"

#include "core/ChLog.h"

#include <QFile>
#include <QSaveFile>

void TRegIniFile::SetPath(const QString& path) {
    FPath = path;
    // Any unwritten changes are dropped, and the new file is read on next use.
    FDocument = {};
    FLoaded = false;
    FUnwritten = false;
}

TRegIniFile::TBatch::TBatch(TRegIniFile& store) : FStore(store) {
    // Batches nest by counting depth on the store, so only the outermost batch's end can write the
    // file.
    ++FStore.FBatchDepth;
}

TRegIniFile::TBatch::~TBatch() {
    try {
        // A destructor must not throw, so a failed write here is only logged.
        if (End())
            FStore.Flush();
    } catch (const EIniFileError& e) {
        Log.SendError(QStringLiteral("Unable to save the settings: ") + e.Message());
    }
}

void TRegIniFile::TBatch::Commit() {
    // After Commit, FOpen is false, so the destructor's End returns false and the file is not
    // written a second time.
    if (End())
        FStore.Flush();
}

// True when this was the outermost batch and the file has changes to write.
bool TRegIniFile::TBatch::End() {
    // std::exchange makes End act only once per batch. With two nested batches, the inner end
    // brings the depth to 1 and returns false, and the outer end reaches 0 and writes.
    if (!std::exchange(FOpen, false))
        return false;
    return --FStore.FBatchDepth == 0 && FStore.FUnwritten;
}

const TIniDocument& TRegIniFile::Document() const {
    if (!FLoaded) {
        // The flag is set before reading, so a missing file or an empty path is not retried. It
        // simply yields an empty document.
        FLoaded = true;
        QFile file(FPath);
        if (!FPath.isEmpty() && file.open(QIODevice::ReadOnly))
            FDocument = TIniDocument::Parse(file.readAll(), TIniDocument::TQuoting::Quoted);
    }
    return FDocument;
}

TIniDocument& TRegIniFile::Document() {
    // Writes go through the loading path too, so the first write merges into the file's existing
    // contents rather than replacing them.
    return const_cast<TIniDocument&>(std::as_const(*this).Document());
}

void TRegIniFile::Changed() {
    FUnwritten = true;
    if (FBatchDepth == 0)
        Flush();
}

void TRegIniFile::Flush() {
    if (FPath.isEmpty())
        throw EIniFileError(QStringLiteral("No settings file has been set"));
    QSaveFile file(FPath);
    // QSaveFile writes to a temporary file and replaces the target only on commit. On failure
    // FUnwritten stays set, so a later write or batch end tries again.
    if (!file.open(QIODevice::WriteOnly) || file.write(FDocument.Serialize()) < 0 || !file.commit())
        throw EIniFileError(
            QStringLiteral("Unable to write the settings file '%1': %2").arg(FPath, file.errorString()));
    FUnwritten = false;
}

QString TRegIniFile::ReadString(const QString& Section, const QString& Key, const QString& Default) const {
    return Document().Value(Section, Key).value_or(Default);
}

int TRegIniFile::ReadInteger(const QString& Section, const QString& Key, int Default) const {
    const std::optional<QString> text = Document().Value(Section, Key);
    if (!text)
        return Default;
    bool ok = false;
    // Decimal, or hexadecimal written "0x…"/"$…" as INI files sometimes hold.
    QString digits = *text;
    int base = 10;
    // "$1F" and "0x1f" both read as 31. "12abc" fails and returns Default.
    if (digits.startsWith(QLatin1Char('$'))) {
        digits.remove(0, 1);
        base = 16;
    } else if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        digits.remove(0, 2);
        base = 16;
    }
    const int value = digits.toInt(&ok, base);
    return ok ? value : Default;
}

bool TRegIniFile::ReadBool(const QString& Section, const QString& Key, bool Default) const {
    // Any non-zero integer reads as true. Text such as "true" is not a number and gives Default.
    return ReadInteger(Section, Key, Default ? 1 : 0) != 0;
}

void TRegIniFile::WriteString(const QString& Section, const QString& Key, const QString& Value) {
    Document().SetValue(Section, Key, Value);
    Changed();
}

void TRegIniFile::WriteInteger(const QString& Section, const QString& Key, int Value) {
    WriteString(Section, Key, QString::number(Value));
}

void TRegIniFile::WriteBool(const QString& Section, const QString& Key, bool Value) {
    WriteString(Section, Key, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TRegIniFile::ValueExists(const QString& Section, const QString& Key) const {
    return Document().Value(Section, Key).has_value();
}

bool TRegIniFile::SectionExists(const QString& Section) const {
    return Document().SectionExists(Section);
}

QStringList TRegIniFile::ReadSection(const QString& Section) const {
    return Document().Keys(Section);
}

QStringList TRegIniFile::ReadSections() const {
    return Document().Sections();
}

void TRegIniFile::EraseSection(const QString& Section) {
    // Only an erase that removed something counts as a change, so erasing a missing section writes
    // nothing.
    if (Document().EraseSection(Section))
        Changed();
}

void TRegIniFile::DeleteKey(const QString& Section, const QString& Key) {
    if (Document().DeleteKey(Section, Key))
        Changed();
}
