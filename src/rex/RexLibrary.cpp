/*
 * Implements the REX-style C calls on top of the loop reader and TRexPreview. Each call runs its
 * body through Guarded, so failed argument checks and reader failures, raised as ERexFailure, come
 * back as their result codes. Allocation failures map to the out-of-memory code and anything else
 * to the undefined code. A handle is a heap TRexPreview made by REXCreate and freed by REXDelete.
 * A tempo set with REXSetPreviewTempo takes effect at the next REXStartPreview, and batches may be
 * rendered only between REXStartPreview and REXStopPreview.
 */
#include "rex/RexLibrary.h"

#include "rex/RexPreview.h"

#include <new>

namespace {

// Thousandths of a BPM: 20 to 450 BPM inclusive.
constexpr std::uint32_t kMinPreviewTempo = 20000;
constexpr std::uint32_t kMaxPreviewTempo = 450000;

// Runs the work of one call and turns whatever it raises into a result code.
template <typename TWork> TRexResult Guarded(TWork&& work) noexcept {
    try {
        work();
        return kREXError_NoError;
    } catch (const ERexFailure& failure) {
        return failure.Code();
    } catch (const std::bad_alloc&) {
        return kREXError_OutOfMemory;
    } catch (const std::length_error&) {
        return kREXError_OutOfMemory;
    } catch (...) {
        return kREXError_Undefined;
    }
}

TRexBytes BytesOf(const void* buffer, std::size_t size) {
    // A null buffer is accepted only with size 0; the resulting empty span has no file signature,
    // so the reader reports it as corrupt.
    if (!buffer && size > 0)
        throw ERexFailure(kREXImplError_InvalidArgument);
    return TRexBytes(static_cast<const std::uint8_t*>(buffer), size);
}

void CheckInfoArguments(std::int32_t infoSize, const TREXInfo* info) {
    // The size is checked first, so a wrong size together with a null info reports the size code.
    if (infoSize != std::int32_t(sizeof(TREXInfo)))
        throw ERexFailure(kREXImplError_InvalidSize);
    if (!info)
        throw ERexFailure(kREXImplError_InvalidArgument);
}

void CheckHandle(REXHandle handle) {
    if (!handle)
        throw ERexFailure(kREXImplError_InvalidHandle);
}

} // namespace

TRexResult REXGetInfoFromBuffer(std::size_t bufferSize, const void* buffer, std::int32_t infoSize,
                                TREXInfo* info) {
    return Guarded([&] {
        CheckInfoArguments(infoSize, info);
        *info = ReadRexLoop(BytesOf(buffer, bufferSize)).Info;
    });
}

TRexResult REXCreate(REXHandle* handle, const void* buffer, std::size_t bufferSize) {
    return Guarded([&] {
        // A null handle pointer is refused; otherwise the handle is set to null before the file is
        // read, so any failure leaves it null.
        if (!handle)
            throw ERexFailure(kREXImplError_InvalidArgument);
        *handle = nullptr;
        *handle = new TRexPreview(ReadRexLoop(BytesOf(buffer, bufferSize)));
    });
}

void REXDelete(REXHandle* handle) {
    if (!handle)
        return;
    // After this the pointer holds null, so a second REXDelete through it deletes nothing.
    delete *handle;
    *handle = nullptr;
}

TRexResult REXGetInfo(REXHandle handle, std::int32_t infoSize, TREXInfo* info) {
    return Guarded([&] {
        CheckHandle(handle);
        CheckInfoArguments(infoSize, info);
        *info = handle->Info();
    });
}

TRexResult REXSetPreviewTempo(REXHandle handle, std::uint32_t tempo) {
    return Guarded([&] {
        CheckHandle(handle);
        // The range limits how far a preview may move a loop from its own tempo; at that
        // tempo the audio plays as recorded, and nothing limits what a loop's tempo is.
        const bool outOfRange = tempo < kMinPreviewTempo || tempo > kMaxPreviewTempo;
        // Example: 10000 (10 BPM) is refused unless the loop's own original tempo is exactly
        // 10000.
        if (outOfRange && tempo != handle->Info().OriginalTempo)
            throw ERexFailure(kREXImplError_InvalidTempo);
        handle->SetTempo(tempo);
    });
}

TRexResult REXStartPreview(REXHandle handle) {
    return Guarded([&] {
        CheckHandle(handle);
        // A second start without a stop is refused rather than restarting the preview from the
        // beginning.
        if (handle->Previewing())
            throw ERexFailure(kREXImplError_IsBeingPreviewed);
        handle->Start();
    });
}

TRexResult REXStopPreview(REXHandle handle) {
    return Guarded([&] {
        CheckHandle(handle);
        if (!handle->Previewing())
            throw ERexFailure(kREXImplError_NotBeingPreviewed);
        handle->Stop();
    });
}

TRexResult REXRenderPreviewBatch(REXHandle handle, std::int32_t framesToRender, float* outputBuffers[2]) {
    return Guarded([&] {
        CheckHandle(handle);
        if (!handle->Previewing())
            throw ERexFailure(kREXImplError_NotBeingPreviewed);
        // The count is checked for being negative before it becomes a size_t. A null right buffer
        // is allowed and gives mono output.
        if (framesToRender < 0 || !outputBuffers || !outputBuffers[0])
            throw ERexFailure(kREXImplError_InvalidArgument);
        handle->Render(std::size_t(framesToRender), outputBuffers[0], outputBuffers[1]);
    });
}
