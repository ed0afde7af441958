#pragma once

#include "core/Exception.h"

// Failures of reading or writing a whole file, the way the run-time library reports
// them: not an error of the format inside, so callers that only expect format errors
// let these pass on.
class EFileStreamError : public Exception {
public:
    using Exception::Exception;
};

// A file that could not be opened or read.
class EFOpenError : public EFileStreamError {
public:
    using EFileStreamError::EFileStreamError;
};

// A file that could not be created or written.
class EFCreateError : public EFileStreamError {
public:
    using EFileStreamError::EFileStreamError;
};
