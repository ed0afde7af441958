#pragma once

#include <string_view>

struct sqlite3;

// The order file managers give names: runs of digits compare by their value
// ("Kick 9" before "Kick 10", "10saw" before "100 Kick"), everything else as
// SQLite's NOCASE does (ASCII letters folded, other bytes as they are). Names
// equal so far ("01" and "1") then follow the NOCASE order, so that the order
// is total. UTF-8 text; negative, zero or positive as a < b, a = b, a > b.
int CompareNatural(std::string_view a, std::string_view b);

// SQLite's NOCASE: bytes compared with the ASCII capitals folded, then the length.
int CompareNoCase(std::string_view a, std::string_view b);

// The same order as a collating sequence of the connection: "COLLATE NATURALNAME".
// Returns SQLite's result code.
int RegisterNaturalCollation(sqlite3* db);
