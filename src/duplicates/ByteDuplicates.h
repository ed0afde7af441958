#pragma once

#include "duplicates/DuplicateFile.h"

#include <QByteArray>
#include <functional>
#include <vector>

// A hash of a file's bytes (SHA-1); empty when the file cannot be read.
QByteArray ContentHash(const QString& path);

// The content hash of files[index]; a library passes one that remembers earlier hashes.
using THashOf = std::function<QByteArray(size_t index)>;

// Sets of two or more files with the same bytes, each sorted. Files are bucketed by
// size first and only those that share their size with another are hashed, each
// once: a file of a size of its own is never read. Empty files are left out, and so
// are files whose hash is empty (unreadable).
std::vector<std::vector<size_t>> ByteIdenticalSets(const std::vector<TDuplicateFile>& files,
                                                   const THashOf& hashOf);
