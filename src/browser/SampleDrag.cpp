/*
 * Prepares file drags from the sample list. SplitDraggedFiles sorts the paths by whether each is
 * an existing file. DragDataFor packs the paths as URLs and as text, and MissingFromDragText words
 * what was left out.
 */
#include "browser/SampleDrag.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

TDraggedFiles SplitDraggedFiles(const QStringList& paths) {
    TDraggedFiles files;
    for (const QString& path : paths)
        (QFileInfo(path).isFile() ? files.Present : files.Missing).append(path);
    return files;
}

QMimeData* DragDataFor(const QStringList& paths) {
    // The object is allocated here and handed to the caller, who owns it.
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data->setUrls(urls);
    data->setText(paths.join(QLatin1Char('\n')));
    return data;
}

QString MissingFromDragText(const TDraggedFiles& files) {
    if (files.Missing.isEmpty())
        return {};
    if (files.Present.isEmpty())
        return files.Missing.size() == 1
                   ? QStringLiteral("Not dragged: \"%1\" is missing from disk.").arg(files.Missing.front())
                   : QStringLiteral("Not dragged: none of the %1 selected files is on disk.")
                         .arg(files.Missing.size());
    return files.Missing.size() == 1
               ? QStringLiteral("\"%1\" is missing from disk and was left out of the drag.")
                     .arg(files.Missing.front())
               : QStringLiteral("%1 files missing from disk were left out of the drag.")
                     .arg(files.Missing.size());
}
