#pragma once

#include <QStringList>

class TAppSettings;
class TRexDragCache;

// What a drag out of the list hands over for the files found on disk: with the
// setting on, each REX loop as its WAV render (at the song's tempo while the
// preview is synced), other files as they are. A loop that cannot be rendered is
// left out and named in failed, with the reason.
QStringList FilesToHandOver(const QStringList& present, const TAppSettings& settings, TRexDragCache& cache,
                            QStringList& failed);
