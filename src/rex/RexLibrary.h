#pragma once

#include "rex/RexLoop.h"
#include "rex/RexResult.h"

#include <cstddef>
#include <cstdint>

// The REX calls the program makes, in the shape of the REX library's C interface:
// every call returns a result code (1 = success) and never throws.
class TRexPreview;
using REXHandle = TRexPreview*;

// Fills info (infoSize must be sizeof(TREXInfo)) from a whole file held in memory.
TRexResult REXGetInfoFromBuffer(std::size_t bufferSize, const void* buffer, std::int32_t infoSize,
                                TREXInfo* info);

// Reads and decodes a file; the buffer may be released as soon as this returns.
TRexResult REXCreate(REXHandle* handle, const void* buffer, std::size_t bufferSize);
// Releases the object and clears the handle; a null handle is left alone.
void REXDelete(REXHandle* handle);
TRexResult REXGetInfo(REXHandle handle, std::int32_t infoSize, TREXInfo* info);

// Preview: tempo in thousandths of a BPM (20 to 450 BPM, or the loop's own original
// tempo, whatever it is), then batches of float frames
// into outputBuffers[0] (left) and outputBuffers[1] (right, or null for mono).
TRexResult REXSetPreviewTempo(REXHandle handle, std::uint32_t tempo);
TRexResult REXStartPreview(REXHandle handle);
TRexResult REXStopPreview(REXHandle handle);
TRexResult REXRenderPreviewBatch(REXHandle handle, std::int32_t framesToRender, float* outputBuffers[2]);
