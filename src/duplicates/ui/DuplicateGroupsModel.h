#pragma once

#include "duplicates/DuplicateRows.h"

#include <QAbstractItemModel>
#include <vector>

// The duplicate groups as a tree: a caption row per group, its files below it,
// each with a keep box. The boxes work as radio buttons: checking a file keeps
// it, and the file kept cannot be unchecked without choosing another. The texts
// are made as the view asks for them, so tens of thousands of groups are shown
// at once.
class TDuplicateGroupsModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum TColumn {
        colName,
        colRelation,
        colFormat,
        colSize,
        colRate,
        colBits,
        colRating,
        colTags,
        colGroups,
        colFolder
    };
    static constexpr int ColumnCount = colFolder + 1;

    struct TListedGroup {
        std::vector<TDuplicateRow> Rows;
        size_t Keep = 0; // into Rows
    };

    explicit TDuplicateGroupsModel(QObject* parent = nullptr) : QAbstractItemModel(parent) {}

    void SetGroups(std::vector<TListedGroup> groups);
    const std::vector<TListedGroup>& Groups() const { return FGroups; }
    void SetKeep(int group, size_t row);
    // The group an index lies in (its caption or one of its files); -1 for none.
    static int GroupOf(const QModelIndex& index);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    // A file's index carries its group's row plus one; a caption's carries 0.
    static bool IsFile(const QModelIndex& index) { return index.internalId() != 0; }
    QVariant CaptionData(int group, int column, int role) const;
    QVariant FileData(const TListedGroup& group, size_t row, int column, int role) const;

    std::vector<TListedGroup> FGroups;
};
