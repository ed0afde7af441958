#include "browser/TagSummary.h"

// Builds one "<b>category</b>: tags" part for each category that has checked tags and joins the
// parts with single spaces; category and tag names are HTML-escaped before they go into the
// markup.
QString TagSummary(const QList<TCheckedTags>& categories) {
    QStringList parts;
    for (const TCheckedTags& category : categories) {
        if (category.Tags.isEmpty())
            continue;
        QStringList names;
        for (const QString& tag : category.Tags)
            names.append(tag.toHtmlEscaped());
        parts.append(QStringLiteral("<b>%1</b>: %2")
                         .arg(category.Category.toHtmlEscaped(), names.join(QStringLiteral(", "))));
    }
    return parts.isEmpty() ? QStringLiteral("No tags specified") : parts.join(QLatin1Char(' '));
}
