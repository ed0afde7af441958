#pragma once

#include <benchmark/benchmark.h>

// The duplicates window searching a library of state.range(0) analysed samples:
// its first search and the next, and the window's longest gap between event-loop
// turns meanwhile (the search runs on a worker; the groups are listed on the
// window's thread). Needs a QApplication.
void BM_DuplicatesWindowGap(benchmark::State& state);
