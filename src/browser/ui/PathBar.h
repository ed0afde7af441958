#pragma once

#include <QString>
#include <QStringList>

class QFontMetrics;

// The path bar's markup for a navigator path's steps: each step a link to its
// place, the separator picture between them. When the steps do not fit width,
// the start gives way to a "…" link (to the last step left out), so the current
// place, the end of the path, always shows.
// The links take textColor, so that they read as the bar's text in any theme.
QString PathBarMarkup(const QStringList& steps, const QFontMetrics& metrics, int width,
                      const QString& textColor);
