#include "browser/ui/DragHandOver.h"

#include "core/AppSettings.h"
#include "core/Exception.h"
#include "preview/PreviewFit.h"
#include "rex/RexDragCache.h"

#include <QFileInfo>

// With the setting off, the list is returned unchanged. Otherwise non-REX paths pass through, each
// REX loop is replaced by its WAV render at the tempo RexTempoFor picks, and each failure goes to
// failed as "name (reason)".
QStringList FilesToHandOver(const QStringList& present, const TAppSettings& settings, TRexDragCache& cache,
                            QStringList& failed) {
    if (!settings.DragRexAsWav())
        return present;
    const std::uint32_t tempo = RexTempoFor(settings.Preview());
    QStringList handed;
    for (const QString& path : present) {
        if (!TRexDragCache::IsRexFile(path)) {
            handed.append(path);
            continue;
        }
        try {
            handed.append(cache.WavFor(path, tempo));
        } catch (const Exception& e) {
            failed.append(QStringLiteral("%1 (%2)").arg(QFileInfo(path).fileName(), e.Message()));
        }
    }
    // Trim runs after every render, given the full list being handed over.
    cache.Trim(handed);
    return handed;
}
