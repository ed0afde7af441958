#pragma once

#include "core/FileDialogs.h"

// The desktop's own file and folder pickers, over the active window.
QString ShowQtFileDialog(const TFileDialogRequest& Request);
