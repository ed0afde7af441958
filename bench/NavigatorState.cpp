/*
 * Writes the navigator's saved tree state into a TRegIniFile in one batch: either the expanded
 * nodes down to a folder with that folder focused, or no expanded node and an empty focus.
 */
#include "NavigatorState.h"

#include "core/RegIniFile.h"

#include <QStringList>

namespace {

const QString ExpandedSection = QStringLiteral("Expanded Tree Nodes");
const QString FrameSection = QStringLiteral("FolderTreeFrame");
const QString FocusedKey = QStringLiteral("Focused Tree Node");

} // namespace

void SaveFolderOpenState(TRegIniFile& store, const QString& folder) {
    TRegIniFile::TBatch batch(store);
    store.EraseSection(ExpandedSection);
    QString path = QStringLiteral("Library");
    store.WriteString(ExpandedSection, path, {});
    path += QStringLiteral("\\Locations");
    store.WriteString(ExpandedSection, path, {});
    path += QStringLiteral("\\/");
    const QStringList steps = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Each path is written before the next step is added, so the folder's own node is focused but
    // not written as expanded: "/a/b/" writes Library\Locations\/ and Library\Locations\/\a, then
    // focuses Library\Locations\/\a\b.
    for (const QString& step : steps) {
        store.WriteString(ExpandedSection, path, {});
        path += QLatin1Char('\\') + step;
    }
    store.WriteString(FrameSection, FocusedKey, path);
    batch.Commit();
}

void SaveFirstStartState(TRegIniFile& store) {
    TRegIniFile::TBatch batch(store);
    store.EraseSection(ExpandedSection);
    store.WriteString(FrameSection, FocusedKey, {});
    batch.Commit();
}
