/*
 * Wraps a library change so that an Exception thrown by it is logged and shown to the user instead
 * of spreading further. The wrapper returns false in that case. Exceptions of other types are not
 * caught.
 */
#include "maintenance/ui/LibraryChangeFailure.h"

#include "core/ChLog.h"
#include "core/Exception.h"
#include "core/MessageBoxes.h"

bool TryLibraryChange(const std::function<void()>& change) {
    try {
        change();
        return true;
    } catch (const Exception& error) {
        ReportLibraryFailure(error);
        return false;
    }
}

void ReportLibraryFailure(const Exception& error) {
    Log.SendError(QStringLiteral("Changing the library failed: ") + error.Message());
    ShowError(QStringLiteral("The library could not be changed:\r\n\r\n") + error.Message());
}
