#pragma once

class QThreadPool;

// The threads the duplicate search runs on, apart from Qt's global pool: Qt paints through the global pool's
// threads too (the raster engine's segments), and seconds of searching there hold the window's painting up.
// Never destroyed, so that quitting does not wait for a search.
QThreadPool& SearchPool();
