#pragma once

#include "browser/NavigatorPlace.h"

#include <QString>

class QFontMetrics;

// The path bar's markup for a navigator place's steps: each step a link to its
// place (the place's stored text), the separator picture between them. When the
// steps do not fit width, the start gives way to a "…" link (to the last step
// left out), so the current place, the end of the path, always shows.
// The links take textColor, so that they read as the bar's text in any theme.
QString PathBarMarkup(const TNavigatorPlace& place, const QFontMetrics& metrics, int width,
                      const QString& textColor);
