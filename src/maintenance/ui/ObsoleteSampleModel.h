#pragma once

#include "maintenance/ObsoleteSampleSearch.h"

#include <QAbstractTableModel>

// The purge wizard's list: one row per obsolete sample, in the order of the
// search. A model rather than list items, so that tens of thousands of rows
// appear at once.
class TObsoleteSampleModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TColumn { colFilename, colPath, colReason, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void SetSamples(QList<TObsoleteSample> samples);
    void Clear() { SetSamples({}); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<TObsoleteSample> FSamples;
};
