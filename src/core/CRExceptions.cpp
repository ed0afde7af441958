/*
 * Builds each database error's message with FormatText and throws the matching exception type, so
 * each failure is raised by one call.
 */
#include "core/CRExceptions.h"

#include "core/FormatText.h"

void ExceptionHelper::ThrowDatabaseSchemaAtHigherLevelError(int CurrentSchemaVersion,
                                                            int LatestSchemaVersion) {
    throw ECRDatabaseSchemaAtHigherLevel(FormatText(
        QStringLiteral("Database schema already at %d which is higher than the level expected by the "
                       "application (%d). A later version of the application must have upgraded the "
                       "database previously."),
        {CurrentSchemaVersion, LatestSchemaVersion}));
}

// The message names the missing step: at version 7 it reads "version 7 to 8".
void ExceptionHelper::ThrowDatabaseNoSchemaUpdateStepError(int CurrentSchemaVersion) {
    throw ECRDatabaseNoSchemaUpdateStep(
        FormatText(QStringLiteral("No schema update step specified for version %d to %d"),
                   {CurrentSchemaVersion, CurrentSchemaVersion + 1}));
}

// Missing tags and bookmarks both throw the plain ECRDatabaseError rather than a subclass, so only
// a catch of that type or one of its bases sees them.
void ExceptionHelper::ThrowDatabaseTagNotFoundError(qint64 ATagID) {
    throw ECRDatabaseError(FormatText(QStringLiteral("Tag with ID %d not found"), {ATagID}));
}

void ExceptionHelper::ThrowDatabaseBackupError() {
    throw ECRDatabaseBackup(QStringLiteral("Unable to make a backup copy of the database"));
}

void ExceptionHelper::ThrowDatabaseBookmarkNotFoundError(qint64 AID) {
    throw ECRDatabaseError(FormatText(QStringLiteral("Bookmark with ID %d not found"), {AID}));
}
