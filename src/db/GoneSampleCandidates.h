#pragma once

#include <QString>
#include <vector>

class TLibraryConnection;

// A recorded sample in a folder where files were deleted or moved away.
struct TGoneSampleCandidate {
    qint64 ID = 0;
    QString File;          // its full path
    bool UserWork = false; // a rating, comment, tag, group or preview history
};

// The samples recorded in folder (with its trailing "/"), or also below it.
std::vector<TGoneSampleCandidate> SamplesInFolder(TLibraryConnection& db, const QString& folder, bool below);
