/*
 * Reads a tab-separated table into one map per data row, keyed by the header's column names, and
 * prints a part's share of a whole; a whole of zero or less gives 0 %.
 */
#include "LabelledTables.h"

#include <QFile>
#include <QStringList>
#include <cstdio>

QList<TLabelRow> ReadLabelTable(const QString& path) {
    QFile file(path);
    QList<TLabelRow> rows;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return rows;
    const QStringList header = QString::fromUtf8(file.readLine()).trimmed().split(QLatin1Char('\t'));
    while (!file.atEnd()) {
        // Drops each line's last character before splitting, while the header is trimmed instead;
        // fields beyond the header are ignored, and missing ones leave their column absent from
        // the row.
        const QStringList fields = QString::fromUtf8(file.readLine()).chopped(1).split(QLatin1Char('\t'));
        TLabelRow row;
        for (qsizetype i = 0; i < header.size() && i < fields.size(); ++i)
            row[header[i]] = fields[i];
        rows.append(row);
    }
    return rows;
}

double Percent(int part, int whole) {
    return whole > 0 ? 100.0 * part / whole : 0;
}

void PrintShare(const char* what, int part, int whole, const char* target) {
    std::printf("  %-52s %5.1f %%  (%d of %d)   target %s\n", what, Percent(part, whole), part, whole,
                target);
}
