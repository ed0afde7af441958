#pragma once

#include <QString>
#include <utility>

// A file descriptor opened for reading, and only for regular files: opening a
// FIFO or a device named like an audio file must never block or read a device.
class TRegularFile {
public:
    // Raises EAudioDecodeError(FileOpen) when the path is missing, unreadable or
    // not a regular file.
    static TRegularFile OpenForReading(const QString& fileName);

    TRegularFile(TRegularFile&& other) noexcept : FDescriptor(std::exchange(other.FDescriptor, -1)) {}
    TRegularFile& operator=(TRegularFile&&) = delete;
    ~TRegularFile();

    int Descriptor() const { return FDescriptor; }
    // Hands the descriptor over to a library that closes it itself.
    int Release() { return std::exchange(FDescriptor, -1); }

private:
    explicit TRegularFile(int descriptor) : FDescriptor(descriptor) {}
    int FDescriptor;
};
