/*
 * Decides whether a lossy encoding is named by a file extension, compared case-insensitively
 * against a fixed list of entries given without a leading dot.
 */
#include "duplicates/DuplicateFile.h"

#include <QStringList>

bool IsLossyExtension(const QString& extension) {
    static const QStringList Lossy = {QStringLiteral("mp1"), QStringLiteral("mp2"),  QStringLiteral("mp3"),
                                      QStringLiteral("ogg"), QStringLiteral("oga"),  QStringLiteral("opus"),
                                      QStringLiteral("m4a"), QStringLiteral("aac"),  QStringLiteral("wma"),
                                      QStringLiteral("mpc"), QStringLiteral("webm"), QStringLiteral("ac3")};
    return Lossy.contains(extension, Qt::CaseInsensitive);
}
