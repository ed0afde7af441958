#pragma once

#include <QList>
#include <QMap>
#include <QString>

// One row of a labelled table, by column name.
using TLabelRow = QMap<QString, QString>;

// A tab-separated UTF-8 table with a header row, as the shared analysis data keeps
// its labels; empty when the file cannot be read.
QList<TLabelRow> ReadLabelTable(const QString& path);

double Percent(int part, int whole);
// "  what   12.5 %  (1 of 8)   target …" on stdout.
void PrintShare(const char* what, int part, int whole, const char* target);
