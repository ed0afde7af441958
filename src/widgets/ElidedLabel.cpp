/*
 * Paints the label's text itself, cut to the contents width with the chosen elide mode, while the
 * stored text stays whole.
 */
#include "widgets/ElidedLabel.h"

#include <QPainter>

TElidedLabel::TElidedLabel(QWidget* parent, Qt::TextElideMode mode) : QLabel(parent), FMode(mode) {
    // An Ignored horizontal policy lets layouts squeeze the label below its text's width, which is
    // when eliding shows.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QSize TElidedLabel::minimumSizeHint() const {
    return QSize(0, QLabel::minimumSizeHint().height());
}

void TElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), FMode, area.width());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(area, int(alignment()), shown);
}
