#pragma once

#include "core/RegularFile.h"

#include <memory>

struct AVIOContext;

struct TAvioDeleter {
    void operator()(AVIOContext* context) const;
};
using TAvioPointer = std::unique_ptr<AVIOContext, TAvioDeleter>;

// FFmpeg's input over a file that is already open and checked to be a regular
// file: FFmpeg reads that descriptor instead of opening the name again, which
// could by then lead to a FIFO or a device that blocks for ever. Several
// contexts may read one file; each keeps its own position.
TAvioPointer MakeFileAvio(std::shared_ptr<const TRegularFile> file);
