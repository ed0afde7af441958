#pragma once

#include <benchmark/benchmark.h>

// The duplicates window searching a library of state.range(0) analysed samples:
// its first search and the next, and the window's longest gap between event-loop
// turns meanwhile (the search runs on a worker; the groups are listed on the
// window's thread). Needs a QApplication.
void BM_DuplicatesWindowGap(benchmark::State& state);

// The duplicates window searching such a library again after a completed first
// search (the library's remembered checks written as that search leaves them):
// the time from Start to the groups shown, reading the analysed samples included,
// and the window's longest event gap meanwhile. Needs a QApplication.
void BM_DuplicatesWindowRemembered(benchmark::State& state);
