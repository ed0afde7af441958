#pragma once

#include <QString>
#include <optional>
#include <vector>

// The navigator place that lists the sounds nearest to one sample: its caption,
// the samples it lists and the text the settings file keeps it as, so that the
// history, the bookmarks and the next start find it again.
struct TSimilarPlace {
    qint64 Sample = 0;
    QString SampleName;
    std::vector<qint64> Nearest; // nearest first

    // "Similar to Snare 03".
    QString Caption() const;
    // The list's condition on SampleView: exactly the nearest samples (none for none).
    QString SampleFilter() const;

    QString StoredText() const;
    // Nothing for a text that is not a stored place.
    static std::optional<TSimilarPlace> FromStoredText(const QString& text);
};
