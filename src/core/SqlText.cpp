/*
 * Quotes text for SQL, so O'Brien becomes 'O''Brien'.
 */
#include "core/SqlText.h"

QString QuotedStr(const QString& AText) {
    QString result = AText;
    result.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + result + QLatin1Char('\'');
}
