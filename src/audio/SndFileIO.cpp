#include "audio/SndFileIO.h"

#include <algorithm>
#include <cstring>

namespace {

// A read somewhere new fills a little: headers are small, and formats such as
// Ogg hop about the file while it is opened. Reading on from where the buffer
// ends is decoding, which gets the whole buffer.
constexpr sf_count_t SmallFillSize = 4096;
constexpr sf_count_t BufferSize = 65536;

TSndFileIO& Io(void* userData) {
    return *static_cast<TSndFileIO*>(userData);
}

} // namespace

TSndFileIO::TSndFileIO(TRegularFile file) : FFile(std::move(file)) {}

SF_VIRTUAL_IO* TSndFileIO::Callbacks() {
    static SF_VIRTUAL_IO callbacks = {
        [](void* io) -> sf_count_t { return Io(io).FileSize(); },
        [](sf_count_t offset, int whence, void* io) { return Io(io).Seek(offset, whence); },
        [](void* data, sf_count_t count, void* io) { return Io(io).Read(static_cast<char*>(data), count); },
        [](const void*, sf_count_t, void*) -> sf_count_t { return 0; }, // read-only
        [](void* io) { return Io(io).FPosition; },
    };
    return &callbacks;
}

sf_count_t TSndFileIO::Seek(sf_count_t offset, int whence) {
    const sf_count_t base = whence == SEEK_CUR ? FPosition : whence == SEEK_END ? FileSize() : 0;
    if (base + offset < 0)
        return -1;
    FPosition = base + offset;
    return FPosition;
}

sf_count_t TSndFileIO::Read(char* data, sf_count_t count) {
    sf_count_t done = 0;
    while (done < count) {
        const sf_count_t buffered = FBufferStart + FBufferLength - FPosition;
        if (FPosition >= FBufferStart && buffered > 0) {
            const sf_count_t part = std::min(count - done, buffered);
            std::memcpy(data + done, FBuffer.get() + (FPosition - FBufferStart), size_t(part));
            done += part;
            FPosition += part;
        } else if (count - done >= BufferSize) { // large reads go straight to the caller
            const sf_count_t wanted = count - done;
            const qint64 got = FFile.ReadAt(FPosition, data + done, wanted);
            if (got <= 0)
                break;
            done += got;
            FPosition += got;
            if (got < wanted)
                break;
        } else if (!Fill(FPosition)) {
            break;
        }
    }
    return done;
}

bool TSndFileIO::Fill(sf_count_t position) {
    const bool readingOn = FBufferLength > 0 && position == FBufferStart + FBufferLength;
    const sf_count_t size = readingOn ? BufferSize : SmallFillSize;
    if (FBufferCapacity < size) { // opening a file for its information never needs the large buffer
        FBuffer = std::make_unique_for_overwrite<char[]>(size_t(size));
        FBufferCapacity = size;
    }
    const qint64 got = FFile.ReadAt(position, FBuffer.get(), size);
    FBufferStart = position;
    FBufferLength = std::max<qint64>(got, 0);
    return got > 0;
}
