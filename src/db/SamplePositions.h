#pragma once

#include "db/AnalysedSamples.h"

#include <optional>
#include <vector>

// Finds samples by identifier in a list of them, without a table of a million
// entries: AnalysedSamples comes in the order of the identifiers, so a search
// halves the list; another list is put in that order once, by position.
class TSamplePositions {
public:
    explicit TSamplePositions(const std::vector<TAnalysedSample>& samples);

    // The position of the sample in the list; nothing when it is not there.
    std::optional<size_t> Find(qint64 id) const;
    // The same for identifiers asked in ascending order, as a table keyed by
    // sample is read: each answer starts where the last one ended.
    std::optional<size_t> FindNext(qint64 id);

private:
    qint64 IdAt(size_t rank) const { return FSamples[PositionAt(rank)].Sample.Value(); }
    size_t PositionAt(size_t rank) const { return FOrder.empty() ? rank : FOrder[rank]; }

    const std::vector<TAnalysedSample>& FSamples;
    std::vector<size_t> FOrder; // positions by identifier; empty when the list is in that order
    size_t FNext = 0;           // the rank FindNext goes on from
};
