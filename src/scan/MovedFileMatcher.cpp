#include "scan/MovedFileMatcher.h"

#include "core/MountTable.h"
#include "scan/FileEnumerator.h"

#include <QFile>
#include <cerrno>
#include <sys/stat.h>

bool FileIsGone(const QString& path) {
    struct stat status = {};
    return ::lstat(QFile::encodeName(path).constData(), &status) != 0 &&
           (errno == ENOENT || errno == ENOTDIR);
}

std::optional<TMoveCandidate> TMovedFileMatcher::Find(const TFoundFile& file) {
    if (auto byIdentity = ByIdentity(file))
        return byIdentity;
    return BySizeAndTime(file);
}

std::optional<TMoveCandidate> TMovedFileMatcher::ByIdentity(const TFoundFile& file) {
    if (!file.Identity.Known())
        return std::nullopt;
    for (const TMoveCandidate& candidate : FCandidates.WithIdentity(file.Identity))
        if (candidate.Size == file.Size && Available(candidate))
            return Claim(candidate);
    return std::nullopt;
}

std::optional<TMoveCandidate> TMovedFileMatcher::BySizeAndTime(const TFoundFile& file) {
    std::vector<TMoveCandidate> available;
    for (const TMoveCandidate& candidate : FCandidates.WithSizeAndTime(file.Size, file.ModifiedMs))
        if (Available(candidate))
            available.push_back(candidate);
    const QString fileName = file.FileName();
    for (const TMoveCandidate& candidate : available)
        if (candidate.FileName == fileName)
            return Claim(candidate);
    if (available.size() == 1)
        return Claim(available.front());
    return std::nullopt;
}

bool TMovedFileMatcher::Available(const TMoveCandidate& candidate) const {
    return !FClaimed.contains(candidate.ID) && !LiesUnderAny(candidate.Path, FOffline) &&
           FileIsGone(candidate.Path);
}

std::optional<TMoveCandidate> TMovedFileMatcher::Claim(const TMoveCandidate& candidate) {
    FClaimed.insert(candidate.ID);
    return candidate;
}
