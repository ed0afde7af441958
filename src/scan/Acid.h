#pragma once

#include "core/Exception.h"

#include <QString>
#include <cstdint>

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

// The loop facts of a WAV file's "acid" chunk.
struct TAcidInfo {
    float Tempo = 0;                 // beats per minute; 0 when the stored value is not a finite number
    uint16_t TimeSigNumerator = 0;   // as stored
    uint16_t TimeSigDenominator = 0; // as stored
    uint16_t RootNote = 0;           // set only when the chunk says it holds one
    int32_t NumBeats = 0;
};

// Reads the acid chunk of a WAV file without decoding any audio.
class TAcid {
public:
    // True when an acid chunk was found and AcidInfo filled in; false when the
    // file has no usable acid chunk (AcidInfo untouched). Raises
    // EAcidInvalidWavFormat, EAcidInvalidAcidChunk, or EInOutError when the file
    // cannot be read.
    static bool GetInfoFromFile(const QString& Filename, TAcidInfo& AcidInfo);
};
