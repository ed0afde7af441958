#pragma once

#include "core/Exception.h"

class EAcidError : public Exception {
public:
    using Exception::Exception;
};

// The file is not a RIFF/WAVE file.
class EAcidInvalidWavFormat : public EAcidError {
public:
    using EAcidError::EAcidError;
};

// The file's acid chunk is malformed.
class EAcidInvalidAcidChunk : public EAcidError {
public:
    using EAcidError::EAcidError;
};
