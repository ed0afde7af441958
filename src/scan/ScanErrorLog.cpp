#include "scan/ScanErrorLog.h"

#include "core/CRUtils.h"
#include "core/Exception.h"
#include "core/FormatText.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QByteArray Utf8Bom("\xEF\xBB\xBF");

bool IsAscii(const QString& text) {
    for (const QChar ch : text)
        if (ch.unicode() > 0x7F)
            return false;
    return true;
}

void AppendBytes(const QString& fileName, const QByteArray& bytes) {
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(bytes) != bytes.size())
        throw EInOutError(QStringLiteral("Unable to write '%1': %2").arg(fileName, file.errorString()));
}

} // namespace

void TScanErrorLog::Reset() {
    FIsUtf8 = false;
    if (QFile::exists(FFileName) && !QFile::remove(FFileName))
        throw EInOutError(QStringLiteral("Unable to delete '%1'").arg(FFileName));
}

void TScanErrorLog::Append(const QString& directory, const QString& name, const QString& extension,
                           const QString& reason) {
    const QString line = FormatText(QStringLiteral("%s%s.%s, %s"), {directory, name, extension, reason});
    if (!FIsUtf8 && !IsAscii(line))
        ConvertToUtf8WithBom();
    // While the file is plain ASCII, Latin-1 and UTF-8 write the same bytes.
    AppendBytes(FFileName, (FIsUtf8 ? line.toUtf8() : line.toLatin1()) + "\r\n");
}

void TScanErrorLog::ConvertToUtf8WithBom() {
    QFile file(FFileName);
    QByteArray earlier;
    if (file.open(QIODevice::ReadOnly))
        earlier = file.readAll();
    file.close();
    QFile rewrite(FFileName);
    if (!rewrite.open(QIODevice::WriteOnly | QIODevice::Truncate) || rewrite.write(Utf8Bom + earlier) < 0)
        throw EInOutError(QStringLiteral("Unable to write '%1': %2").arg(FFileName, rewrite.errorString()));
    FIsUtf8 = true;
}

QList<TScanErrorLog::TEntry> TScanErrorLog::Read(const QString& fileName) {
    QList<TEntry> entries;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    QByteArray bytes = file.readAll();
    const bool utf8 = bytes.startsWith(Utf8Bom);
    if (utf8)
        bytes.remove(0, Utf8Bom.size());
    const QString text = utf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
    const QString separator = QStringLiteral(", ");
    for (QString line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        qsizetype split = line.indexOf(separator);
        // Prefer a split whose left side names an existing file: paths may hold ", " too.
        for (qsizetype at = split; at >= 0; at = line.indexOf(separator, at + 1))
            if (QFileInfo(line.left(at)).isFile()) {
                split = at;
                break;
            }
        if (split < 0)
            entries.append({line, QString()});
        else
            entries.append({line.left(split), ShortenReason(line.mid(split + separator.size()))});
    }
    return entries;
}

QString TScanErrorLog::ShortenReason(const QString& reason) {
    const QString marker = QStringLiteral("[BASS_ERROR_");
    if (!reason.contains(marker, Qt::CaseInsensitive))
        return reason;
    QString text = TextAfter(QStringLiteral(" - "), TextAfter(marker, reason));
    text = TextBefore(QStringLiteral("]"), text);
    if (!text.isEmpty() && text[0] >= QLatin1Char('a') && text[0] <= QLatin1Char('z'))
        text[0] = text[0].toUpper();
    return text;
}
