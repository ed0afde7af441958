/*
 * Decides whether a newly found file is a sample row whose file has vanished, so that the row
 * moves instead of a new row being made. The identity match comes first, then a match on size and
 * modification time. Recorded fingerprints prune candidates that sound different, and each claimed
 * ID is excluded from later matches, so one row goes to at most one file.
 */
#include "scan/MovedFileMatcher.h"

#include "core/MountTable.h"
#include "scan/FileEnumerator.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

bool FileIsGone(const QString& path) {
    struct stat status = {};
    // Only ENOENT and ENOTDIR count as gone. Any other error, such as denied access, counts as
    // present, so a sample on unreadable storage is not taken for a moved one.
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
    std::vector<TMoveCandidate> available;
    for (const TMoveCandidate& candidate : FCandidates.WithIdentity(file.Identity))
        if (candidate.Size == file.Size && Available(candidate))
            available.push_back(candidate);
    // A deleted file's inode may already be a new file's, of the same size in a fixed-length pack.
    KeepSameSound(available, file);
    if (available.empty())
        return std::nullopt;
    return Claim(available.front());
}

std::optional<TMoveCandidate> TMovedFileMatcher::BySizeAndTime(const TFoundFile& file) {
    std::vector<TMoveCandidate> available;
    for (const TMoveCandidate& candidate : FCandidates.WithSizeAndTime(file.Size, file.ModifiedMs))
        if (Available(candidate))
            available.push_back(candidate);
    KeepSameSound(available, file);
    const QString fileName = file.FileName();
    // A candidate with the same name wins. Otherwise only a single remaining candidate is taken;
    // several with other names give no match.
    for (const TMoveCandidate& candidate : available)
        if (candidate.FileName == fileName)
            return Claim(candidate);
    if (available.size() == 1)
        return Claim(available.front());
    return std::nullopt;
}

void TMovedFileMatcher::KeepSameSound(std::vector<TMoveCandidate>& candidates, const TFoundFile& file) const {
    // For example, take A (fingerprint x), B (y) and C (none) when the file sounds like x. B is
    // dropped first; then, since A and C remain and A is recorded, C is dropped and A is left.
    const auto recorded = [](const TMoveCandidate& candidate) { return !candidate.Fingerprint.isEmpty(); };
    if (std::none_of(candidates.begin(), candidates.end(), recorded))
        return;
    const QByteArray sound = FFingerprintOf(file.Directory + file.FileName());
    if (sound.isEmpty())
        return; // unreadable now: size, time and name decide as for a sample never analysed
    std::erase_if(candidates, [&](const TMoveCandidate& candidate) {
        return recorded(candidate) && candidate.Fingerprint != sound;
    });
    // Of several, the ones that are known to sound like the file come first.
    if (candidates.size() > 1 && std::any_of(candidates.begin(), candidates.end(), recorded))
        std::erase_if(candidates, [&](const TMoveCandidate& candidate) { return !recorded(candidate); });
}

bool TMovedFileMatcher::Available(const TMoveCandidate& candidate) const {
    // A candidate is unavailable when it is already claimed, when its path lies under an entry of
    // FOffline, or when its file still exists.
    return !FClaimed.contains(candidate.ID) && !LiesUnderAny(candidate.Path, FOffline) &&
           FileIsGone(candidate.Path);
}

std::optional<TMoveCandidate> TMovedFileMatcher::Claim(const TMoveCandidate& candidate) {
    // Claiming makes Available false for this ID for the rest of the matcher's life.
    FClaimed.insert(candidate.ID);
    return candidate;
}
