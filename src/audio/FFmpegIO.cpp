/*
 * Builds an FFmpeg read context over an already open TRegularFile. MakeFileAvio allocates FFmpeg's
 * buffer and a TFileReader, and FFmpeg then calls ReadPacket and Seek with that reader as their
 * opaque argument. Each reader holds a shared pointer to the file and its own position, so
 * contexts reading one file do not disturb each other. TAvioDeleter frees the reader, the buffer
 * and the context together.
 */
#include "audio/FFmpegIO.h"

#include <cerrno>
#include <cstdio>

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

namespace {

constexpr int BufferSize = 65536;

struct TFileReader {
    std::shared_ptr<const TRegularFile> File;
    int64_t Position = 0;
};

// Reads at the reader's own position. A negative result becomes EIO and zero bytes becomes end of
// file. Only the bytes actually read advance the position.
int ReadPacket(void* opaque, uint8_t* buffer, int size) {
    auto& reader = *static_cast<TFileReader*>(opaque);
    const qint64 got = reader.File->ReadAt(reader.Position, reinterpret_cast<char*>(buffer), size);
    if (got < 0)
        return AVERROR(EIO);
    if (got == 0)
        return AVERROR_EOF;
    reader.Position += got;
    return int(got);
}

// AVSEEK_SIZE asks only for the size and does not move. AVSEEK_FORCE is masked off so that whence
// can match SEEK_CUR or SEEK_END; any other value counts from 0. Example: with a size of 1000,
// SEEK_END with offset -200 gives position 800, while offset -1200 gives EINVAL and leaves the
// position as it was.
int64_t Seek(void* opaque, int64_t offset, int whence) {
    auto& reader = *static_cast<TFileReader*>(opaque);
    const int64_t size = reader.File->Size();
    if (whence & AVSEEK_SIZE)
        return size;
    whence &= ~AVSEEK_FORCE;
    const int64_t base = whence == SEEK_CUR ? reader.Position : whence == SEEK_END ? size : 0;
    if (base + offset < 0)
        return AVERROR(EINVAL);
    reader.Position = base + offset;
    return reader.Position;
}

} // namespace

// The reader comes out of opaque before the context is freed. The buffer is freed through the
// context's field, since FFmpeg may replace the buffer it was given.
void TAvioDeleter::operator()(AVIOContext* context) const {
    delete static_cast<TFileReader*>(context->opaque);
    av_freep(&context->buffer);
    avio_context_free(&context);
}

TAvioPointer MakeFileAvio(std::shared_ptr<const TRegularFile> file) {
    auto* buffer = static_cast<unsigned char*>(av_malloc(BufferSize));
    if (!buffer)
        throw std::bad_alloc();
    auto* reader = new TFileReader{std::move(file)};
    // A write flag of 0 and no write callback make the context read-only. If it fails, the reader
    // and buffer are still owned here and are freed before the throw.
    AVIOContext* context = avio_alloc_context(buffer, BufferSize, 0, reader, &ReadPacket, nullptr, &Seek);
    if (!context) {
        delete reader;
        av_free(buffer);
        throw std::bad_alloc();
    }
    return TAvioPointer(context);
}
