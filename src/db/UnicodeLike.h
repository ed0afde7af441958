#pragma once

struct sqlite3;

// Makes LIKE on the connection ignore letter case for every alphabet, not only
// for ASCII: "ä" finds "Ä", "é" finds "É". Patterns keep their meaning: "%" any
// run, "_" one character, and the ESCAPE character. ASCII text takes SQLite's
// own matching, so the common case costs what it did.
void InstallUnicodeLike(sqlite3* db);

// The matching itself, for text in UTF-8; escape is a character or 0 for none.
bool UnicodeLike(const char* pattern, const char* text, unsigned escape);
