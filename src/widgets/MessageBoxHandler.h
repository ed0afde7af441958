#pragma once

#include "core/MessageBoxes.h"

// The real message boxes, shown with QMessageBox centred on the screen.
bool ShowQtMessageBox(TMessageBoxKind Kind, const QString& Message);
