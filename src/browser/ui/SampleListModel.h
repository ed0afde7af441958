#pragma once

#include "db/SampleCache.h"

#include <QAbstractTableModel>
#include <QColor>
#include <vector>

class TDriveStates;
class TExtensionIconCache;
class TSamplesDatabase;

// The sample list's rows: only sample identifiers. Every cell is read on demand
// from the library's sample cache, so a load costs one identifier query and
// painting costs one cache lookup per visible row.
class TSampleListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TRole { SampleIDRole = Qt::UserRole + 1, RatingRole, ThumbnailRole, ThumbnailBandsRole };

    TSampleListModel(TSamplesDatabase& ADB, TExtensionIconCache& AIcons, QObject* AParent = nullptr);

    int rowCount(const QModelIndex& AParent = {}) const override;
    int columnCount(const QModelIndex& AParent = {}) const override;
    QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
    QVariant AccessibleText(const QModelIndex& index) const;
    QVariant headerData(int ASection, Qt::Orientation AOrientation,
                        int ARole = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& AIndex) const override;

    // Replaces every row by these identifiers, in their order.
    void Load(std::vector<qint64> ids);
    qint64 SampleID(int ARow) const { return FIDs[size_t(ARow)]; }
    const std::vector<qint64>& SampleIDs() const { return FIDs; }
    PSampleData Sample(int ARow) const;
    // The tint of the bands, from the view's palette.
    void SetBandColor(const QColor& color) { FBandColor = color; }
    // Samples on a drive that is not connected are drawn in this colour.
    void SetDriveStates(const TDriveStates* drives, const QColor& offlineColor);
    // Repaints every row in place (selection and scroll stay) once drives came or went.
    void DrivesChanged();

private:
    // One of the waveform column's stored byte fields of the row's sample; none in other columns.
    QVariant WaveformBytes(const QModelIndex& AIndex, QByteArray TSampleData::*field) const;
    TSamplesDatabase& FDB;
    TExtensionIconCache& FIcons;
    std::vector<qint64> FIDs;
    QColor FBandColor;
    const TDriveStates* FDrives = nullptr;
    QColor FOfflineColor;

    bool IsOffline(int row) const;
};
