#pragma once

class QFontMetrics;

// A column's width when the user has not set one: wide enough for its caption
// (in the header's bold font, with the sort arrow) and for a typical long value
// in the list's font, and never narrower than the designed width.
int DefaultColumnWidth(int column, const QFontMetrics& header, const QFontMetrics& cells);
