/*
 * Serves FGroups to a tree view on two levels: group captions at the top, with their files below
 * them. An index's internal id gives its level: 0 for a caption, and the group's row plus one for
 * a file. This lets parent() and GroupOf rebuild the group without pointers. The texts are built
 * inside data on each request. The keep box is CheckStateRole on the name column. setData accepts
 * only checking and passes it to SetKeep, which announces the changes for the caption and all of
 * the group's files.
 */
#include "duplicates/ui/DuplicateGroupsModel.h"

#include "core/CRUtils.h"

#include <QFont>

namespace {

QString RatingText(int rating) {
    // The character is repeated once per point of the rating; a rating of zero or below gives an
    // empty cell.
    return rating > 0 ? QString(rating, QChar(0x2605)) : QString();
}

QString ColumnText(const TDuplicateRow& row, bool kept, int column) {
    switch (column) {
    case TDuplicateGroupsModel::colName:
        return row.Name;
    case TDuplicateGroupsModel::colRelation:
        // The kept file shows "kept" instead of its relation to the kept file.
        return kept ? QStringLiteral("kept") : RelationText(row.Relation);
    case TDuplicateGroupsModel::colFormat:
        return row.Format;
    case TDuplicateGroupsModel::colSize:
        return FileSizeToText(row.Size);
    case TDuplicateGroupsModel::colRate:
        return SampleRateToText(row.SampleRate);
    case TDuplicateGroupsModel::colBits:
        // A depth of zero leaves the cell empty.
        return row.BitsPerSample > 0 ? QString::number(row.BitsPerSample) : QString();
    case TDuplicateGroupsModel::colRating:
        return RatingText(row.Rating);
    case TDuplicateGroupsModel::colTags:
        return row.Tags.join(QStringLiteral(", "));
    case TDuplicateGroupsModel::colGroups:
        return row.Groups.join(QStringLiteral(", "));
    case TDuplicateGroupsModel::colFolder:
        return row.Folder;
    }
    // Any column outside TColumn gets an empty text.
    return {};
}

} // namespace

void TDuplicateGroupsModel::SetGroups(std::vector<TListedGroup> groups) {
    // A reset drops every index and every expanded state, so the caller has to expand the tree
    // again.
    beginResetModel();
    FGroups = std::move(groups);
    endResetModel();
}

void TDuplicateGroupsModel::SetKeep(int group, size_t row) {
    TListedGroup& view = FGroups.at(size_t(group));
    // A row past the end is ignored. A group out of range throws through at().
    if (row >= view.Rows.size())
        return;
    view.Keep = row;
    const QModelIndex caption = index(group, 0);
    // The caption's text names the kept file, so it changes too.
    Q_EMIT dataChanged(caption, caption);
    // Every file row of the group, across all columns, is announced, since both the old and the
    // new kept file change their box, font and relation text.
    Q_EMIT dataChanged(index(0, 0, caption), index(int(view.Rows.size()) - 1, ColumnCount - 1, caption));
}

int TDuplicateGroupsModel::GroupOf(const QModelIndex& index) {
    if (!index.isValid())
        return -1;
    // A file gives its internal id minus one; a caption gives its own row.
    return IsFile(index) ? int(index.internalId()) - 1 : index.row();
}

QModelIndex TDuplicateGroupsModel::index(int row, int column, const QModelIndex& parent) const {
    if (!hasIndex(row, column, parent))
        return {};
    // hasIndex checks rowCount(parent), which is 0 under a file, so no index below a file is ever
    // made.
    return parent.isValid() ? createIndex(row, column, quintptr(parent.row()) + 1)
                            : createIndex(row, column, quintptr(0));
}

QModelIndex TDuplicateGroupsModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || !IsFile(child))
        return {};
    // A file's parent is the caption at the row its id carries, in column 0.
    return createIndex(int(child.internalId()) - 1, 0, quintptr(0));
}

int TDuplicateGroupsModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid())
        return int(FGroups.size());
    // Only column 0 of a caption has children.
    if (IsFile(parent) || parent.column() != 0)
        return 0;
    return int(FGroups[size_t(parent.row())].Rows.size());
}

int TDuplicateGroupsModel::columnCount(const QModelIndex&) const {
    return ColumnCount;
}

QVariant TDuplicateGroupsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    if (!IsFile(index))
        return CaptionData(index.row(), index.column(), role);
    // The internal id minus one picks the group.
    return FileData(FGroups[index.internalId() - 1], size_t(index.row()), index.column(), role);
}

QVariant TDuplicateGroupsModel::CaptionData(int group, int column, int role) const {
    if (column != colName || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const TListedGroup& view = FGroups[size_t(group)];
    // This reads, for example, "3 files, keeping kick.wav". It is shown only in the name column,
    // as both text and tooltip.
    return QStringLiteral("%1 files, keeping %2").arg(view.Rows.size()).arg(view.Rows[view.Keep].Name);
}

QVariant TDuplicateGroupsModel::FileData(const TListedGroup& group, size_t row, int column, int role) const {
    const TDuplicateRow& file = group.Rows[row];
    const bool kept = row == group.Keep;
    switch (role) {
    case Qt::DisplayRole:
        return ColumnText(file, kept, column);
    case Qt::ToolTipRole:
        // The full path is offered as a tooltip where the name or the folder may be cut short.
        return column == colName || column == colFolder ? QVariant(file.Path) : QVariant();
    case Qt::CheckStateRole:
        // Exactly one file per group is Checked, the one at Keep.
        return column == colName ? QVariant(kept ? Qt::Checked : Qt::Unchecked) : QVariant();
    case Qt::FontRole:
        if (column == colName && kept) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        break;
    }
    return {};
}

bool TDuplicateGroupsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || !IsFile(index) || index.column() != colName || role != Qt::CheckStateRole)
        return false;
    // Refusing an uncheck keeps each group with a file to keep.
    if (value.toInt() != Qt::Checked)
        return false; // the file kept stays checked until another is chosen
    SetKeep(GroupOf(index), size_t(index.row()));
    return true;
}

Qt::ItemFlags TDuplicateGroupsModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (IsFile(index))
        flags |= Qt::ItemNeverHasChildren;
    // Only the name column of a file offers the box.
    if (IsFile(index) && index.column() == colName)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant TDuplicateGroupsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // The order must follow TColumn. A section outside the list gets an empty string from value().
    static const QStringList Labels = {QStringLiteral("Keep / File"), QStringLiteral("Relation"),
                                       QStringLiteral("Format"),      QStringLiteral("Size"),
                                       QStringLiteral("Rate"),        QStringLiteral("Bits"),
                                       QStringLiteral("Rating"),      QStringLiteral("Tags"),
                                       QStringLiteral("Groups"),      QStringLiteral("Folder")};
    return Labels.value(section);
}
