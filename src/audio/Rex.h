#pragma once

#include "core/Exception.h"

// A failure of the REX loop support.
class ERex : public Exception {
public:
    using Exception::Exception;
};
