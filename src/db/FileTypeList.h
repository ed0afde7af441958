#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class TSamplesDatabase;

// One file type as the file types window lists it.
struct TFileTypeRow {
    int ID = 0;
    QString Name;
    QStringList Extensions; // without dots, in name order
    bool IsCustom = false;
    bool IsEnabled = false;
    qint64 SampleCount = 0;
};

// Every file type with its extensions and the number of samples of that type,
// by name.
QList<TFileTypeRow> FileTypeRows(TSamplesDatabase& db);
