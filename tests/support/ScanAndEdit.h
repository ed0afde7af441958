#pragma once

#include <QByteArray>

// The program's two writers at work on one library, in a process a test can
// kill: a background scan on its own thread and connection, and the user's
// edits on the window's connection. The test program plays that part itself
// (see TestMain) when started again with CRATEON_TEST_SCAN_AND_EDIT set to
// "LIBRARY|FOLDER". It writes "started" once it holds the library, then
// "confirmed ID N" after each edit that returned (comment "edit N" on sample
// ID, rating N modulo 6), and edits samples 1..EditedSamples round and round
// until it is killed.
namespace ScanAndEdit {

constexpr int EditedSamples = 50;

int Run(const QByteArray& libraryAndFolder);

} // namespace ScanAndEdit
