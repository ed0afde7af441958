#pragma once

#include "core/Exception.h"

// A failure of the audio engine.
class EBassAudio : public Exception {
public:
    using Exception::Exception;
};
