#include "rex/RexLibrary.h"

#include <cstdlib>

// Any bytes must give a result code, never a crash, a hang or a read outside the
// buffer. Files the reader accepts are also decoded and rendered in preview batches.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TREXInfo info;
    const TRexResult infoCode = REXGetInfoFromBuffer(size, data, sizeof(TREXInfo), &info);
    REXHandle handle = nullptr;
    const TRexResult createCode = REXCreate(&handle, data, size);
    if (createCode != kREXError_NoError) {
        // Reading the information never decodes audio, so it may accept what creating refuses.
        if (handle != nullptr || (infoCode != kREXError_NoError && infoCode != createCode))
            std::abort();
        return 0;
    }
    if (infoCode != kREXError_NoError)
        std::abort();
    float left[64], right[64];
    float* buffers[2] = {left, info.Channels == 2 ? right : nullptr};
    if (REXSetPreviewTempo(handle, info.OriginalTempo) == kREXError_NoError &&
        REXStartPreview(handle) == kREXError_NoError) {
        // A few seconds of output at most, so that long loops keep the fuzzer fast.
        for (int batch = 0; batch < 2000; ++batch)
            if (REXRenderPreviewBatch(handle, 64, buffers) != kREXError_NoError)
                std::abort();
        REXStopPreview(handle);
    }
    REXDelete(&handle);
    return 0;
}
