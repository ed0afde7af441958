#pragma once

#include <QString>
#include <utility>

// A file descriptor opened for reading, and only for regular files: opening a
// FIFO or a device named like a sample must never block or read a device.
class TRegularFile {
public:
    // A file that is not open (IsOpen false, ErrorText saying why) when the path
    // is missing, unreadable or not a regular file.
    static TRegularFile Open(const QString& fileName);

    TRegularFile(TRegularFile&& other) noexcept
        : FDescriptor(std::exchange(other.FDescriptor, -1)), FSize(other.FSize),
          FErrorText(std::move(other.FErrorText)) {}
    TRegularFile& operator=(TRegularFile&&) = delete;
    ~TRegularFile();

    bool IsOpen() const { return FDescriptor >= 0; }
    const QString& ErrorText() const { return FErrorText; }
    int Descriptor() const { return FDescriptor; }
    qint64 Size() const { return FSize; }
    // Hands the descriptor over to a library that closes it itself.
    int Release() { return std::exchange(FDescriptor, -1); }

    // Reads up to count bytes at offset; fewer only at the end of the file.
    // -1 on a read error.
    qint64 ReadAt(qint64 offset, char* buffer, qint64 count) const;

private:
    TRegularFile(int descriptor, qint64 size, QString errorText)
        : FDescriptor(descriptor), FSize(size), FErrorText(std::move(errorText)) {}
    int FDescriptor;
    qint64 FSize;
    QString FErrorText;
};
