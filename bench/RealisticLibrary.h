#pragma once

#include <QString>

class TSamplesDatabase;

// A collection the size of a serious producer's: vendor packs of drum hits, loops
// and instruments spread over nested folders of very different sizes, names in
// the styles packs use (a few in other alphabets), mostly WAV, tempos and keys on
// the loops, few ratings and comments, tags on about a third of the samples and a
// few user groups. Always the same library for the same counts.
void FillRealisticLibrary(TSamplesDatabase& db, int sampleTotal, int folderTotal);

// The file of a realistic library with these counts, made once and kept in the
// system's temporary folder for later runs (generating a million samples takes a
// while). The name carries the generator's version, so a changed generator makes
// a new file. Callers copy it before opening it for writing.
QString CachedRealisticLibrary(int sampleTotal, int folderTotal);
