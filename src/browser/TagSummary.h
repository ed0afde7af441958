#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The tags of one category that are checked, in list order.
struct TCheckedTags {
    QString Category;
    QStringList Tags;
};

// "<b>Genre</b>: House <b>Type</b>: Kick, Snare" over the categories with at
// least one checked tag (names escaped for the markup), or "No tags specified".
QString TagSummary(const QList<TCheckedTags>& categories);
