#pragma once

#include <QString>

// The real input box: QInputDialog over the active window.
bool ShowQtInputQuery(const QString& title, const QString& prompt, QString& value);
