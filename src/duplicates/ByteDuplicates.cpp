/*
 * Finds sets of files with identical bytes, reading as few files as it can. SizeBuckets groups
 * file indices by size, dropping empty files and any size held by only one file. ByteIdenticalSets
 * then hashes each bucket's members through the caller's hashOf and keeps each hash shared by two
 * or more of them. ContentHash is a SHA-1 reader a hashOf can use; an empty result means the file
 * is left out.
 */
#include "duplicates/ByteDuplicates.h"

#include <QCryptographicHash>
#include <QFile>
#include <algorithm>
#include <map>

QByteArray ContentHash(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // A read error part way through also gives an empty hash, never the hash of a prefix, so a
    // file read only in part is never matched.
    if (!hash.addData(&file) || file.error() != QFileDevice::NoError)
        return {};
    return hash.result();
}

namespace {

std::vector<std::vector<size_t>> SizeBuckets(const std::vector<TDuplicateFile>& files) {
    std::vector<size_t> order;
    order.reserve(files.size());
    for (size_t i = 0; i < files.size(); ++i)
        if (files[i].Size > 0)
            order.push_back(i);
    // Ties are broken by index, so each bucket comes out in ascending index order: sizes {5, 3, 5}
    // give the order 1, 0, 2 and the bucket {0, 2}.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return files[a].Size != files[b].Size ? files[a].Size < files[b].Size : a < b;
    });
    std::vector<std::vector<size_t>> buckets;
    for (size_t start = 0; start < order.size();) {
        size_t end = start + 1;
        while (end < order.size() && files[order[end]].Size == files[order[start]].Size)
            ++end;
        // A size held by one file makes no bucket, so that file is never handed to hashOf.
        if (end - start > 1)
            buckets.emplace_back(order.begin() + std::ptrdiff_t(start), order.begin() + std::ptrdiff_t(end));
        start = end;
    }
    return buckets;
}

} // namespace

std::vector<std::vector<size_t>> ByteIdenticalSets(const std::vector<TDuplicateFile>& files,
                                                   const THashOf& hashOf) {
    std::vector<std::vector<size_t>> sets;
    for (const std::vector<size_t>& bucket : SizeBuckets(files)) {
        std::map<QByteArray, std::vector<size_t>> byHash;
        for (const size_t index : bucket) {
            const QByteArray hash = hashOf(index);
            if (!hash.isEmpty())
                byHash[hash].push_back(index);
        }
        // Members were added in bucket order, so each set stays ascending; sets from one bucket
        // come in the map's hash order.
        for (auto& [hash, members] : byHash)
            if (members.size() > 1)
                sets.push_back(std::move(members));
    }
    return sets;
}
