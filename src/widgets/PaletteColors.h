#pragma once

#include <QColor>

class QPalette;

// Colours the windows derive from the palette's roles, so that a light and a
// dark colour scheme both read well.

// from blended toward to: share 0 is from, 1 is to.
QColor Mix(const QColor& from, const QColor& to, qreal share);

// How far apart two colours are for reading (1 to 21; text wants 4.5 or more).
double ContrastRatio(const QColor& a, const QColor& b);

// The tint of every other row of a list, under the palette's Text.
QColor ListBandColor(const QPalette& palette);

// The lines between a list's columns.
QColor GridLineColor(const QPalette& palette);

// A pane's caption bar: a gradient from top to bottom, its border, under WindowText.
struct THeaderColors {
    QColor Top;
    QColor Bottom;
    QColor Border;
};
THeaderColors HeaderColors(const QPalette& palette);
// The same as a style sheet for the widget named objectName.
QString HeaderStyleSheet(const QString& objectName, const QPalette& palette);

// A selected row of a view without the focus, under the palette's Text.
QColor InactiveSelectionColor(const QPalette& palette);

// A dark colour scheme like the desktops' own, for looking at the windows in one.
QPalette DarkPalette();
