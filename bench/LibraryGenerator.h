#pragma once

#include <QString>

class TSamplesDatabase;

// A large collection as it would look after a scan: folders two levels below
// /home/ana/Samples (fifty to a pack), names in no particular order, a comment on
// one sample in ten. Always the same library for the same counts.
void FillLibrary(TSamplesDatabase& db, int sampleTotal, int folderTotal);
QString GeneratedFolderName(int folder);
