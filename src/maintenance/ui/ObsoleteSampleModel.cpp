/*
 * Supplies a flat, read-only table of obsolete samples to a Qt view. SetSamples swaps the whole
 * list inside a model reset, so attached views query every row again. data and headerData map the
 * three columns to the file name, the path and the reason text.
 */
#include "maintenance/ui/ObsoleteSampleModel.h"

void TObsoleteSampleModel::SetSamples(QList<TObsoleteSample> samples) {
    beginResetModel();
    FSamples = std::move(samples);
    endResetModel();
}

int TObsoleteSampleModel::rowCount(const QModelIndex& parent) const {
    // A table has rows only at the root. Any valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : int(FSamples.size());
}

int TObsoleteSampleModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TObsoleteSampleModel::data(const QModelIndex& index, int role) const {
    // Only display text is served. checkIndex refuses invalid, foreign or out-of-range indexes
    // before FSamples is indexed by row.
    if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const TObsoleteSample& sample = FSamples[index.row()];
    switch (index.column()) {
    case colFilename:
        return sample.FileName;
    case colPath:
        return sample.Path;
    case colReason:
        return ObsoleteReasonText(sample.Reason);
    default:
        return {};
    }
}

QVariant TObsoleteSampleModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case colFilename:
        return QStringLiteral("Filename");
    case colPath:
        return QStringLiteral("Path");
    case colReason:
        return QStringLiteral("Reason");
    default:
        return {};
    }
}
