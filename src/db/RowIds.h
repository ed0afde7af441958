#pragma once

#include <QHash>
#include <QtGlobal>
#include <compare>

// A row's identifier in one table of the library. Each table has its own type,
// so that a sample's identifier cannot be passed where a group's is expected,
// nor two identifiers be swapped in a call, without the compiler saying so.
template <typename TTable> class TRowId {
public:
    constexpr TRowId() = default;
    constexpr explicit TRowId(qint64 AValue) : FValue(AValue) {}

    constexpr qint64 Value() const { return FValue; }
    // SQLite hands out row identifiers from 1; 0 stands for "none".
    constexpr bool IsValid() const { return FValue > 0; }

    friend constexpr auto operator<=>(TRowId, TRowId) = default;
    friend size_t qHash(TRowId AId, size_t ASeed = 0) noexcept { return ::qHash(AId.FValue, ASeed); }

private:
    qint64 FValue = 0;
};

namespace RowTables {
struct Sample;
struct FileType;
struct Group;
struct SmartGroup;
struct TagCategory;
struct Tag;
struct Bookmark;
} // namespace RowTables

using SampleId = TRowId<RowTables::Sample>;
using FileTypeId = TRowId<RowTables::FileType>;
using GroupId = TRowId<RowTables::Group>;
using SmartGroupId = TRowId<RowTables::SmartGroup>;
using TagCategoryId = TRowId<RowTables::TagCategory>;
using TagId = TRowId<RowTables::Tag>;
using BookmarkId = TRowId<RowTables::Bookmark>;
