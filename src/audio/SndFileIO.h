#pragma once

#include "core/RegularFile.h"

#include <memory>
#include <sndfile.h>

// Reads a file for libsndfile through a buffer of our own. libsndfile parses a
// header with dozens of tiny reads and seeks; served from memory they cost no
// system calls, which is most of the cost of opening a small sample.
class TSndFileIO {
public:
    explicit TSndFileIO(TRegularFile file);
    TSndFileIO(const TSndFileIO&) = delete;
    TSndFileIO& operator=(const TSndFileIO&) = delete;

    // The callbacks for sf_open_virtual; their user data is a TSndFileIO.
    static SF_VIRTUAL_IO* Callbacks();

    qint64 FileSize() const { return FFile.Size(); }
    const TRegularFile& File() const { return FFile; }

private:
    sf_count_t Seek(sf_count_t offset, int whence);
    sf_count_t Read(char* data, sf_count_t count);
    bool Fill(sf_count_t position);

    TRegularFile FFile;
    sf_count_t FPosition = 0;
    std::unique_ptr<char[]> FBuffer; // the file's bytes from FBufferStart on
    sf_count_t FBufferCapacity = 0;
    sf_count_t FBufferStart = 0;
    sf_count_t FBufferLength = 0;
};
