#pragma once

#include "db/MoveCandidates.h"

#include <QStringList>
#include <functional>
#include <optional>
#include <unordered_set>

class TLibraryConnection;
struct TFoundFile;

// True when nothing is at path: a file that cannot be looked at for another
// reason (permissions, an I/O error) may still be there.
bool FileIsGone(const QString& path);

// Tells whether a file the library does not hold at its place is a recorded
// sample that moved there (renamed, or moved to another folder, by any program,
// while Crateon ran or not). A sample moved only when the file the library
// recorded is gone from its old place; it is then recognised by its device and
// inode when they survived (with the same size, for a deleted file's inode is
// soon given to another), else by its size and modification time, where a
// sample of the same name wins and several others leave the file new. Where
// the analysis recorded a sample's audio, the file's own must be the same: a
// file of another sound with the same size and time (a pack's fixed-length
// one-shots), or with a deleted sample's inode, is new, and of several samples
// the one with its sound wins. A
// sample on a drive that is not connected has not moved. Each sample is
// claimed by one file at most.
class TMovedFileMatcher {
public:
    // The fingerprint of a file's audio as the analysis records it; empty when unreadable.
    using TFingerprintOf = std::function<QByteArray(const QString& path)>;

    TMovedFileMatcher(TLibraryConnection& db, TFingerprintOf fingerprintOf)
        : FCandidates(db), FFingerprintOf(std::move(fingerprintOf)) {}

    // Forgets the samples claimed so far; samples recorded from now on are not
    // candidates. Files under the mount points of file systems not mounted now
    // are not gone, only offline.
    void Reset(QStringList offlineMountPoints) {
        FClaimed.clear();
        FOffline = std::move(offlineMountPoints);
        FCandidates.OnlyRecordedBeforeNow();
    }
    std::optional<TMoveCandidate> Find(const TFoundFile& file);

private:
    std::optional<TMoveCandidate> ByIdentity(const TFoundFile& file);
    std::optional<TMoveCandidate> BySizeAndTime(const TFoundFile& file);
    // Leaves out the candidates whose recorded audio is not the file's; the
    // file is decoded only when one of them has a record.
    void KeepSameSound(std::vector<TMoveCandidate>& candidates, const TFoundFile& file) const;
    bool Available(const TMoveCandidate& candidate) const;
    std::optional<TMoveCandidate> Claim(const TMoveCandidate& candidate);

    TMoveCandidates FCandidates;
    TFingerprintOf FFingerprintOf;
    std::unordered_set<qint64> FClaimed;
    QStringList FOffline;
};
