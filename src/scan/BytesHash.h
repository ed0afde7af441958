#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

// Hash tables keyed by UTF-8 bytes (file names, extensions) for the walk's hot
// path: the standard library's byte hash costs a fraction of Qt's seeded one,
// and lookups take a string_view, so nothing is copied to ask.
struct TBytesHash {
    using is_transparent = void;
    size_t operator()(std::string_view bytes) const { return std::hash<std::string_view>{}(bytes); }
};

template <typename TValue>
using TBytesMap = std::unordered_map<std::string, TValue, TBytesHash, std::equal_to<>>;
using TBytesSet = std::unordered_set<std::string, TBytesHash, std::equal_to<>>;
