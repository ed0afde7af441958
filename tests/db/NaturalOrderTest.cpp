/*
 * Checks CompareNatural in two ways. First, against a hand-ordered list of sample names. Second,
 * for the laws a sort comparator must keep, over every pair and triple of a small set of names.
 */
#include "db/NaturalOrder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// Names in the order file managers list them: numbers by value, letters without
// regard to case, and a total order for names that differ only in leading zeros.
TEST(NaturalOrder, SortsNumbersByValueAndLettersIgnoringCase) {
    const std::vector<std::string> expected = {
        "",       " pad",   "02 snare", "2 snare",   "10saw",      "100 Kick",
        "kick",   "Kick 2", "kick 9",   "kick 010",  "Kick 10",    "Kick 10b",
        "kick-9", "Kick9",  "kick10",   "Snare 1.5", "Snare 1.10", "snare 18446744073709551616",
        "Zebra",  "Ärger",
    };
    // Reversing first means the sort has to move names into place. A comparator that reported "not
    // less" for every pair would leave the list reversed and fail, instead of passing on input
    // that was already in order.
    std::vector<std::string> names = expected;
    std::reverse(names.begin(), names.end());
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return CompareNatural(a, b) < 0; });
    EXPECT_EQ(names, expected);
}

// Checks reflexivity, antisymmetry and transitivity over every pair and every triple of the 18
// names (5832 triples), since std::sort and std::stable_sort need all three from a comparator.
TEST(NaturalOrder, IsAConsistentTotalOrder) {
    const std::vector<std::string> names = {"a1",  "a01", "A1", "a 1", "a-1", "a1b", "a10", "1", "01",
                                            "001", "",    "a",  "A",   "b",   "9",   "10",  "ä", "a1a"};
    for (const std::string& a : names) {
        EXPECT_EQ(CompareNatural(a, a), 0) << a;
        for (const std::string& b : names) {
            EXPECT_EQ(CompareNatural(a, b) < 0, CompareNatural(b, a) > 0) << a << " / " << b;
            for (const std::string& c : names) {
                if (CompareNatural(a, b) < 0 && CompareNatural(b, c) < 0) {
                    EXPECT_LT(CompareNatural(a, c), 0) << a << " / " << b << " / " << c;
                }
            }
        }
    }
}
