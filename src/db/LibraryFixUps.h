#pragma once

class TSqliteConnection;

// Corrections to what a library holds that need no new schema version: each runs
// once per library file, in order, and SQLite's user_version counts those made,
// so a build that knows none of them still opens the file as it is.
//  1. The built-in AIFF type learns "aiff" and "aifc", unless another type claims them.
//  2. REX loops are read again at the next scan: their length is now the one their
//     preview plays (at the loop's own tempo).
//  3. The content analysis gets a table of its own (TAnalysisTable), which older
//     builds leave alone.
//  4. The user's corrections of tempo, key and category get a table of their own
//     (TCorrectionTable), which analysing again never replaces.
//  5. Each sample's file identity (device and inode) gets a table of its own, and
//     file sizes an index, so that a scan recognises moved files (TMoveCandidates).
//  6. The file systems the library's files lie on get a table of their own
//     (TFileSystemTable), so that files on a drive not connected are told from missing ones.
//  7. The analysis's thumbnails get their columns' band balance (ThumbnailBands), so
//     that the list can colour them by sound.
//  8. Group memberships get an index by sample, so that a sample's groups are found
//     without reading them all (the duplicates window reads thousands of samples').
//  9. File sizes and modification times are indexed together, so that a scan's
//     look-up for moved files reads only the samples of a file's size and time
//     (with sizes alone, a first scan of a fixed-length pack took quadratic time).
// SampleInfoView is made again once a fix-up added a table it reads.
// Returns how many fix-ups were made now.
int ApplyLibraryFixUps(TSqliteConnection& db);

constexpr int LibraryFixUpCount = 9;
