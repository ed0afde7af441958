/*
 * Serves a table of samples to a view: the model holds only the list of sample identifiers and
 * reads each record from the database's sample store when a cell is asked for. Load swaps the
 * whole identifier list inside a model reset, and data maps each role to that record through
 * Sample, which returns null for rows out of range, so each role that reads the record tests for
 * null first. Rating and waveform cells carry no display text. Their values go out through
 * RatingRole, ThumbnailRole and ThumbnailBandsRole for a delegate to paint, and AccessibleText
 * puts them into words. No row counts as offline until SetDriveStates has been given drive states,
 * and views repaint for drive changes only when DrivesChanged is called.
 */
#include "browser/ui/SampleListModel.h"

#include "browser/DriveStates.h"
#include "browser/SampleListColumns.h"
#include "db/SampleDB.h"
#include "widgets/ExtensionIconCache.h"

#include <QColor>

TSampleListModel::TSampleListModel(TSamplesDatabase& ADB, TExtensionIconCache& AIcons, QObject* AParent)
    : QAbstractTableModel(AParent), FDB(ADB), FIcons(AIcons) {}

int TSampleListModel::rowCount(const QModelIndex& AParent) const {
    // A valid parent is a cell, and cells of this flat table have no children, so only the
    // invisible root reports rows.
    return AParent.isValid() ? 0 : int(FIDs.size());
}

int TSampleListModel::columnCount(const QModelIndex& AParent) const {
    return AParent.isValid() ? 0 : SampleColumnCount;
}

// Returns null for a row outside FIDs; otherwise it returns whatever the sample store gives for
// that identifier, which each caller tests before use.
PSampleData TSampleListModel::Sample(int ARow) const {
    if (ARow < 0 || ARow >= int(FIDs.size()))
        return nullptr;
    return FDB.Samples().Data(SampleId(FIDs[size_t(ARow)]));
}

// The painted columns in words: "3 of 5 stars"; other cells read as they show.
QVariant TSampleListModel::AccessibleText(const QModelIndex& index) const {
    PSampleData sample = Sample(index.row());
    if (!sample)
        return {};
    if (index.column() == scRating)
        return sample->Rating > 0 ? QStringLiteral("%1 of 5 stars").arg(sample->Rating)
                                  : QStringLiteral("Not rated");
    if (index.column() == scWaveform)
        return sample->Thumbnail.isEmpty() ? QStringLiteral("No waveform yet") : QStringLiteral("Waveform");
    return SampleColumnText(*sample, index.column());
}

// The member pointer picks which byte field is returned, so ThumbnailRole and ThumbnailBandsRole
// share one path; for example, &TSampleData::ThumbnailBands yields the bands only when the index
// lies in scWaveform.
QVariant TSampleListModel::WaveformBytes(const QModelIndex& AIndex, QByteArray TSampleData::*field) const {
    if (AIndex.column() != scWaveform)
        return {};
    if (PSampleData sample = Sample(AIndex.row()))
        return sample->*field;
    return {};
}

QVariant TSampleListModel::data(const QModelIndex& AIndex, int ARole) const {
    // checkIndex rejects indexes that belong to another model or lie out of range, which is why
    // SampleIDRole below can index FIDs without its own bounds test.
    if (!AIndex.isValid() ||
        !checkIndex(AIndex, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int column = AIndex.column();
    switch (ARole) {
    case Qt::DisplayRole:
        // These two columns are drawn by the delegate from RatingRole and ThumbnailRole; an empty
        // string leaves no text under the picture.
        if (column == scRating || column == scWaveform)
            return QString();
        if (PSampleData sample = Sample(AIndex.row()))
            return SampleColumnText(*sample, column);
        return {};
    case Qt::DecorationRole:
        if (column == scName)
            if (PSampleData sample = Sample(AIndex.row()))
                return FIcons.Icon(sample->Extension);
        return {};
    case Qt::TextAlignmentRole:
        // Alignment comes from the column table and is the same for every row of a column.
        return QVariant::fromValue(SampleColumnInfo(column).Alignment);
    case Qt::BackgroundRole:
        // Bands starting with a tinted first row.
        return AIndex.row() % 2 == 0 && FBandColor.isValid() ? QVariant(FBandColor) : QVariant();
    case Qt::ForegroundRole:
        // The offline colour and the tooltip come from the same IsOffline test, so they always
        // appear together.
        return IsOffline(AIndex.row()) ? QVariant(FOfflineColor) : QVariant();
    case Qt::ToolTipRole:
        return IsOffline(AIndex.row()) ? QVariant(TDriveStates::OfflineText()) : QVariant();
    case SampleIDRole:
        return FIDs[size_t(AIndex.row())];
    case ThumbnailRole: // the stored outline bytes, read with the rest of the record
        return WaveformBytes(AIndex, &TSampleData::Thumbnail);
    case ThumbnailBandsRole:
        return WaveformBytes(AIndex, &TSampleData::ThumbnailBands);
    case Qt::AccessibleTextRole:
        return AccessibleText(AIndex);
    case RatingRole:
        // The rating is answered only in the rating column. The delegate relies on this to draw
        // stars there and nowhere else, since every other column gets an invalid variant.
        if (column != scRating)
            return {};
        if (PSampleData sample = Sample(AIndex.row()))
            return sample->Rating;
        return {};
    default:
        return {};
    }
}

QVariant TSampleListModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const {
    if (AOrientation != Qt::Horizontal || ASection < 0 || ASection >= SampleColumnCount)
        return {};
    if (ARole == Qt::DisplayRole)
        return QString::fromLatin1(SampleColumnInfo(ASection).Caption);
    if (ARole == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    return {};
}

Qt::ItemFlags TSampleListModel::flags(const QModelIndex& AIndex) const {
    if (!AIndex.isValid() ||
        !checkIndex(AIndex, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}

void TSampleListModel::Load(std::vector<qint64> ids) {
    // A reset makes attached views drop every row and query the model again, because the new list
    // may share nothing with the old one.
    beginResetModel();
    FIDs = std::move(ids);
    endResetModel();
}

// The pointer is kept as given and read by IsOffline on every foreground and tooltip query; null
// means no row is offline.
void TSampleListModel::SetDriveStates(const TDriveStates* drives, const QColor& offlineColor) {
    FDrives = drives;
    FOfflineColor = offlineColor;
}

void TSampleListModel::DrivesChanged() {
    // Only the two roles that depend on drive state are announced, over the whole table. The view
    // repaints without a reset, so selection and scroll stay. With no rows, index(rowCount() - 1,
    // ...) would be invalid, hence the guard.
    if (!FIDs.empty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                           {Qt::ForegroundRole, Qt::ToolTipRole});
}

bool TSampleListModel::IsOffline(int row) const {
    // AnyOffline is tested first, so when every drive is present no record is looked up for the
    // row.
    if (!FDrives || !FDrives->AnyOffline())
        return false;
    const PSampleData sample = Sample(row);
    return sample && FDrives->IsOffline(sample->Path);
}
