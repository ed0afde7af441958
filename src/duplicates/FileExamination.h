#pragma once

#include "analysis/PowerSpectrum.h"
#include "duplicates/AlignedCorrelation.h"
#include "duplicates/DuplicateFile.h"

#include <QString>
#include <memory>

// A file outside the library described for the duplicate search: decoded and
// analysed on the spot. Raises Exception, saying why, when it cannot be read or decoded.
TDuplicateFile ExamineFile(const QString& path);

// The decoded sound of a file for the near-duplicate check; nullptr when it cannot be decoded.
std::shared_ptr<const TComparableAudio> ComparableAudioOf(const QString& path);

// The mean power spectrum of a file's first ten seconds at its own rate (which
// frequencies it carries); nullptr when it cannot be decoded.
std::shared_ptr<const TPowerSpectrum> PowerSpectrumOf(const QString& path);
