/*
 * Builds the rich-text markup for a path bar from a place's steps. Each step becomes a link to the
 * stored text of the place that ends at it, and the links are joined with a separator picture.
 * Walking back from the current place, it keeps the longest tail of steps that fits the width. Any
 * steps left out are replaced by a single "…" link.
 */
#include "browser/ui/PathBar.h"

#include <QFontMetrics>

namespace {

const QString Separator = QStringLiteral(" <img src=\":/images/pathbar-separator.svg\"> ");
constexpr int SeparatorPictureWidth = 10;

QString Link(const QString& target, const QString& caption, const QString& color) {
    return QStringLiteral("<a href=\"%1\" style=\"color:%2;text-decoration:none\">%3</a>")
        .arg(target.toHtmlEscaped(), color, caption.toHtmlEscaped());
}

} // namespace

QString PathBarMarkup(const TNavigatorPlace& place, const QFontMetrics& metrics, int width,
                      const QString& textColor) {
    const QStringList& steps = place.Steps();
    // Each separator takes the width of the two spaces around the picture plus the picture's own
    // width.
    const int separator = metrics.horizontalAdvance(QStringLiteral("  ")) + SeparatorPictureWidth;
    const QString ellipsis = QStringLiteral("\u2026");
    // The widest tail that fits: from the last step backwards.
    qsizetype first = steps.size();
    int used = 0;
    while (first > 0) {
        const int step = metrics.horizontalAdvance(steps[first - 1]) + (first < steps.size() ? separator : 0);
        // Steps still lie before this one, so room is kept for the "…" link and its separator; the
        // first step needs no "…".
        const int room = first - 1 > 0 ? metrics.horizontalAdvance(ellipsis) + separator : 0;
        // The current place is always taken. For example, with steps of width 50, 40 and 30, a
        // separator of 20, a "…" of 10 and a width of 100: the last step gives used 30, then 30 +
        // 60 + 30 = 120 > 100 stops the walk. The bar then shows "…" and the last step.
        if (first < steps.size() && used + step + room > width)
            break;
        used += step;
        --first;
    }
    QStringList links;
    if (first > 0)
        links.append(Link(place.Leading(first).StoredText(), ellipsis, textColor));
    for (qsizetype i = first; i < steps.size(); ++i) {
        QString caption = steps[i];
        if (i + 1 == steps.size() && used > width) { // even the current place alone is too wide
            // When a "…" link precedes it, the room left for the current place's caption is the
            // width minus that link and its separator; qMax keeps the room from going below 0.
            const int room = width - (first > 0 ? metrics.horizontalAdvance(ellipsis) + separator : 0);
            caption = metrics.elidedText(caption, Qt::ElideRight, qMax(0, room));
        }
        links.append(Link(place.Leading(i + 1).StoredText(), caption, textColor));
    }
    return links.join(Separator);
}
