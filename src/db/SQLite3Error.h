#pragma once

#include "core/Exception.h"

// Any failure reported by SQLite: its result code and its own message.
class ESQLite3 : public Exception {
public:
    ESQLite3(int errorCode, const QString& message) : Exception(message), FErrorCode(errorCode) {}

    int ErrorCode() const noexcept { return FErrorCode; }

private:
    int FErrorCode;
};
