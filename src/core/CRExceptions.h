/*
 * Declares the program's exception tree, rooted at ECRError over Exception, with database errors
 * grouped under ECRDatabaseError so callers can catch the whole group or one case.
 * ExceptionHelper's static methods never return; each one throws one of these types.
 */
#pragma once

#include "core/Exception.h"

// The program's own errors.
class ECRError : public Exception {
public:
    using Exception::Exception;
};

// The constructors are inherited unchanged, so every subclass takes the same arguments as
// Exception.
class ECRDatabaseError : public ECRError {
public:
    using ECRError::ECRError;
};

class ECRDatabaseSchemaAtHigherLevel : public ECRDatabaseError {
public:
    using ECRDatabaseError::ECRDatabaseError;
};

class ECRDatabaseNoSchemaUpdateStep : public ECRDatabaseError {
public:
    using ECRDatabaseError::ECRDatabaseError;
};

class ECRDatabaseBackup : public ECRDatabaseError {
public:
    using ECRDatabaseError::ECRDatabaseError;
};

// Raises the library-database errors with their fixed messages.
class ExceptionHelper {
public:
    [[noreturn]] static void ThrowDatabaseSchemaAtHigherLevelError(int CurrentSchemaVersion,
                                                                   int LatestSchemaVersion);
    [[noreturn]] static void ThrowDatabaseNoSchemaUpdateStepError(int CurrentSchemaVersion);
    [[noreturn]] static void ThrowDatabaseTagNotFoundError(qint64 ATagID);
    [[noreturn]] static void ThrowDatabaseBackupError();
    [[noreturn]] static void ThrowDatabaseBookmarkNotFoundError(qint64 AID);
};
