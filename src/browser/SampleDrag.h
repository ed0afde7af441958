#pragma once

#include <QStringList>

class QMimeData;

// The files of a drag out of the sample list, split into those on disk and those
// that are gone: only the first travel, the others are told in the status bar.
struct TDraggedFiles {
    QStringList Present;
    QStringList Missing;
};

TDraggedFiles SplitDraggedFiles(const QStringList& paths);

// What a drag of files hands to the program it lands in: "text/uri-list" (file
// URLs, every byte a URL may not hold percent-encoded) and "text/plain" (one plain
// absolute path per line, for programs that read text). Nothing else: a format
// that names fewer files than the drag holds would drop the rest. (Qt's X11
// platform plugin still offers "text/x-moz-url" beside any URL list, made from its
// first URL; the Wayland one does not.)
QMimeData* DragDataFor(const QStringList& paths);

// The status bar's word on files left out of a drag ("" when none were).
QString MissingFromDragText(const TDraggedFiles& files);
