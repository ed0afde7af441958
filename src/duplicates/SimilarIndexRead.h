#pragma once

#include "duplicates/SimilarIndex.h"

#include <QString>
#include <memory>

struct TSimilarIndexRead {
    std::shared_ptr<const TSimilarIndex> Index; // none when the read failed
    QString Error;
};

// The library's vectors for "find similar", read through connections of its own
// so that a worker can read them while the window goes on: a million analysed
// samples take seconds. Never throws: a failure comes back as its text.
TSimilarIndexRead ReadSimilarIndex(const QString& libraryPath);
