/*
 * Logs every settings write failure, and shows an error box only for the first failure on each
 * store, using WriteFailureReported as a once-only flag.
 */
#include "core/SettingsFailure.h"

#include "core/ChLog.h"
#include "core/MessageBoxes.h"
#include "core/RegIniFile.h"

#include <utility>

void ReportSettingsNotSaved(TRegIniFile& store, const EIniFileError& error) {
    Log.SendError(QStringLiteral("Unable to save the settings: ") + error.Message());
    // std::exchange returns the old flag, so only the first call reaches the box.
    if (std::exchange(store.WriteFailureReported, true))
        return;
    ShowError(QStringLiteral("Unable to save the settings: ") + error.Message() +
              QStringLiteral("\r\n\r\nThe changes made to the settings and the window layout in this session "
                             "are lost; the program closes normally."));
}
