#pragma once

class TRegularFile;

// Whether an Ogg file holds one logical stream from its first page to its last:
// no second stream starts after it (a chained file) or beside it (a multiplexed
// one). Then the stream's final granule position gives its exact length, which
// libvorbis and libopus read; otherwise only decoding every link can tell. Reads
// the page headers only; false for bytes that are no Ogg pages.
bool OggHoldsOneStream(const TRegularFile& file);
