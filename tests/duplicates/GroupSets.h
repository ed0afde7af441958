#pragma once

#include "duplicates/DuplicateFinder.h"

#include <set>
#include <vector>

// The groups as sets of what nameOf makes of each member's file index: equal
// whatever order the groups and their members come in.
template <typename NameOf> auto GroupSets(const std::vector<TDuplicateGroup>& groups, NameOf nameOf) {
    using TName = decltype(nameOf(size_t()));
    std::set<std::set<TName>> sets;
    for (const TDuplicateGroup& group : groups) {
        std::set<TName> members;
        for (const TDuplicateMember& member : group.Members)
            members.insert(nameOf(member.File));
        sets.insert(members);
    }
    return sets;
}
