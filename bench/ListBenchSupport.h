#pragma once

#include <QTemporaryDir>
#include <memory>

class TSampleListFrame;

// What the list benchmarks share: a program's setting on the offscreen platform
// with a data folder of its own, and a sample list on screen.

// Call before the QApplication is made: the platform, and the data folder in home.
void UseBenchHome(const QTemporaryDir& home);
// A sample list over the data module's library, shown with room for screenRows rows.
std::unique_ptr<TSampleListFrame> ShownSampleList(int screenRows);
// Serves the window's events until the list is whole: a large library's list
// shows a first screenful at once and its rest between events.
void WaitForWholeList(const TSampleListFrame& list);
