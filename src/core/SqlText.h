#pragma once

#include <QString>

// Standard SQL quoting for text built into a statement: single quotes around,
// every inner single quote doubled. Nothing else needs escaping in SQLite.
QString QuotedStr(const QString& AText);
