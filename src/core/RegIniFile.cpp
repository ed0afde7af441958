#include "core/RegIniFile.h"

#include <QFile>
#include <QSaveFile>

void TRegIniFile::SetPath(const QString& path) {
    FPath = path;
    FDocument = {};
    FLoaded = false;
}

const TIniDocument& TRegIniFile::Document() const {
    if (!FLoaded) {
        FLoaded = true;
        QFile file(FPath);
        if (!FPath.isEmpty() && file.open(QIODevice::ReadOnly))
            FDocument = TIniDocument::Parse(file.readAll());
    }
    return FDocument;
}

TIniDocument& TRegIniFile::Document() {
    return const_cast<TIniDocument&>(std::as_const(*this).Document());
}

void TRegIniFile::Flush() {
    if (FPath.isEmpty())
        throw EIniFileError(QStringLiteral("No settings file has been set"));
    QSaveFile file(FPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(FDocument.Serialize()) < 0 || !file.commit())
        throw EIniFileError(
            QStringLiteral("Unable to write the settings file '%1': %2").arg(FPath, file.errorString()));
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
    return ReadInteger(Section, Key, Default ? 1 : 0) != 0;
}

void TRegIniFile::WriteString(const QString& Section, const QString& Key, const QString& Value) {
    Document().SetValue(Section, Key, Value);
    Flush();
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
    if (Document().EraseSection(Section))
        Flush();
}

void TRegIniFile::DeleteKey(const QString& Section, const QString& Key) {
    if (Document().DeleteKey(Section, Key))
        Flush();
}
