#pragma once

#include <QString>
#include <cstdint>
#include <exception>

// Result codes of the REX calls; 1 is success, everything else an error.
using TRexResult = std::int16_t;

enum : TRexResult {
    kREXError_NoError = 1,
    kREXError_OutOfMemory = 105,
    kREXError_FileCorrupt = 106,
    kREXError_REX2FileTooNew = 107,
    kREXError_FileHasZeroLoopLength = 108,
    kREXImplError_InvalidHandle = 202,
    kREXImplError_InvalidSize = 203,
    kREXImplError_InvalidArgument = 204,
    kREXImplError_IsBeingPreviewed = 208,
    kREXImplError_NotBeingPreviewed = 209,
    kREXImplError_InvalidTempo = 210,
    kREXError_Undefined = 666,
};

// The readable text of a result code.
QString RexErrorText(int code);

// Raised inside the reader and decoder; the REX calls turn it into their result code.
class ERexFailure : public std::exception {
public:
    explicit ERexFailure(TRexResult code) : FCode(code) {}
    TRexResult Code() const noexcept { return FCode; }
    const char* what() const noexcept override { return "REX failure"; }

private:
    TRexResult FCode;
};

[[noreturn]] inline void RaiseCorrupt() {
    throw ERexFailure(kREXError_FileCorrupt);
}
