/*
 * Tests the geometric parts of the near-duplicate search. ClosePairs is checked against a
 * brute-force pair search over random points, and ForEachNearCandidate against a rule that
 * combines outlines and features. FindDuplicates is checked to stop when cancelled, and
 * TSimilarIndex to rank neighbours under each option. The one-shot files all share one decaying
 * outline, so only their length and features tell them apart.
 */
#include "analysis/WaveformThumbnail.h"
#include "duplicates/ClosePairs.h"
#include "duplicates/DuplicateFinder.h"
#include "duplicates/NearCandidates.h"
#include "duplicates/SimilarIndex.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numeric>
#include <random>

namespace {

// The rows are stored one after another, each with dims values. The fixed seed makes every run
// draw the same points.
TPointRows RandomPoints(size_t count, int dims, unsigned seed) {
    std::mt19937 random(seed);
    std::normal_distribution<float> value(0, 1);
    TPointRows points{dims, std::vector<float>(count * size_t(dims))};
    for (float& x : points.Values)
        x = value(random);
    return points;
}

// This is the plain Euclidean distance, used as the brute-force reference for ClosePairs.
float Distance(const float* a, const float* b, int dims) {
    float sum = 0;
    for (int d = 0; d < dims; ++d)
        sum += (a[d] - b[d]) * (a[d] - b[d]);
    return std::sqrt(sum);
}

TEST(ClosePairs, FindsExactlyThePairsWithinTheRadius) {
    struct TCase {
        size_t Count;
        int Dims;
        float Radius;
    };
    for (const TCase& c :
         {TCase{300, 3, 0.3f}, TCase{500, 17, 2.5f}, TCase{400, 75, 9.0f}, TCase{1, 4, 1}, TCase{0, 4, 1}}) {
        SCOPED_TRACE(testing::Message() << c.Count << " points in " << c.Dims << " dims");
        TPointRows points = RandomPoints(c.Count, c.Dims, 5);
        // Row 0 is copied over row 7, which makes a pair at distance 0. Row 7 only exists when
        // there are more than 7 points.
        if (c.Count > 10) // a point twice: distance 0
            std::copy(points.Row(0), points.Row(1), points.Values.begin() + 7 * c.Dims);
        std::vector<std::pair<size_t, size_t>> expected;
        for (size_t i = 0; i < c.Count; ++i)
            for (size_t j = i + 1; j < c.Count; ++j)
                if (Distance(points.Row(i), points.Row(j), c.Dims) <= c.Radius)
                    expected.emplace_back(i, j);
        // The expected list names each pair once with the smaller index first, so after sorting,
        // ClosePairs must also report each pair exactly once in that form.
        std::vector<std::pair<size_t, size_t>> found = ClosePairs(points, c.Radius);
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, expected);
    }
}

QByteArray DecayingThumbnail() {
    // The thumbnail takes two bytes per column, a negative and a positive peak. The peak is 127 at
    // column 0 and about 127·e⁻¹ ≈ 46 at column 20.
    QByteArray thumbnail(2 * ThumbnailColumns, 0);
    for (int column = 0; column < ThumbnailColumns; ++column) {
        const char peak = char(127 * std::exp(-column * 0.05));
        thumbnail[2 * column] = char(-peak);
        thumbnail[2 * column + 1] = peak;
    }
    return thumbnail;
}

TDuplicateFile OneShot(double seconds, std::vector<float> features) {
    TDuplicateFile file;
    file.Seconds = seconds;
    file.Thumbnail = DecayingThumbnail();
    file.Features = std::move(features);
    return file;
}

// Alike outlines are not enough: the features must be close too, unless a file has
// none (a loop, a damaged record), which is then compared with all its outline's
// neighbours rather than with nothing.
TEST(NearCandidates, NeedCloseOutlinesAndCloseFeaturesOrNoFeatures) {
    // File 4 is ten times as long as the others and appears in no pair under either rule. Files 2
    // and 5 have no comparable features, so each pairs with every other file of the same length.
    const std::vector<TDuplicateFile> files = {
        OneShot(0.5, {0, 0, 0, 0}),   // 0
        OneShot(0.5, {10, 0, 0, 0}),  // 1: another sound of the same outline
        OneShot(0.5, {}),             // 2: no features
        OneShot(0.5, {0.5, 0, 0, 0}), // 3: a copy of 0
        OneShot(5.0, {0, 0, 0, 0}),   // 4: the features of 0, ten times as long
        OneShot(0.5, {0, 0, 0}),      // 5: features of another length
    };
    std::vector<size_t> all(files.size());
    std::iota(all.begin(), all.end(), size_t(0));
    const auto pairs = [&](const TNearCandidateRule& rule) {
        std::vector<std::pair<size_t, size_t>> found;
        ForEachNearCandidate(
            files, all, rule, [](size_t) { return false; },
            [&](size_t a, size_t b) {
                // Each pair is stored with the smaller index first, so the order in which a and b
                // arrive does not matter.
                found.emplace_back(std::min(a, b), std::max(a, b));
                return true;
            },
            [] { return false; });
        std::sort(found.begin(), found.end());
        return found;
    };
    using TPairs = std::vector<std::pair<size_t, size_t>>;
    // File 1's features lie 10 away from both 0 and 3, so the default rule drops the pairs (0,1)
    // and (1,3). File 3 lies only 0.5 from file 0 and stays paired with it.
    EXPECT_EQ(pairs({}), (TPairs{{0, 2}, {0, 3}, {0, 5}, {1, 2}, {1, 5}, {2, 3}, {2, 5}, {3, 5}}));
    // Comparing outlines only brings back (0,1) and (1,3), but still leaves out file 4.
    EXPECT_EQ(pairs(TNearCandidateRule::OutlinesOnly()),
              (TPairs{{0, 1}, {0, 2}, {0, 3}, {0, 5}, {1, 2}, {1, 3}, {1, 5}, {2, 3}, {2, 5}, {3, 5}}));
}

// Most outline neighbours are no candidates: a search cancelled while it looks
// through them stops there, and notes no file as searched.
TEST(NearCandidates, ACancelledSearchStopsWhileLookingForThem) {
    std::vector<TDuplicateFile> files;
    for (int k = 0; k < 50; ++k) {
        // Features 10 apart and distinct audio hashes ensure that no two files are byte copies or
        // near candidates, although every outline matches.
        files.push_back(OneShot(0.5, {float(10 * k), 0, 0, 0}));
        files.back().AudioHash = QByteArray::number(k);
    }
    int asked = 0, noted = 0;
    TDuplicateSources sources;
    sources.Cancelled = [&] { return ++asked > 3; };
    sources.NoteSearched = [&](size_t) { ++noted; };
    EXPECT_TRUE(FindDuplicates(files, sources).empty());
    // The fourth call to Cancelled is the first to return true, and it is also the last call. So
    // the search checks for cancellation while going through outline neighbours and stops there.
    EXPECT_EQ(asked, 4);
    EXPECT_EQ(noted, 0);
}

TEST(SimilarIndex, NearestFirstWithoutItselfAndWithTheOptions) {
    TSimilarIndex index(3);
    // key, vector, category, folder
    EXPECT_TRUE(index.Add(10, {0, 0, 0}, 1, 1));
    EXPECT_TRUE(index.Add(11, {0.5f, 0, 0}, 2, 1));
    EXPECT_TRUE(index.Add(12, {1, 0, 0}, 1, 2));
    EXPECT_TRUE(index.Add(13, {0, 2, 0}, 1, 1));
    EXPECT_TRUE(index.Add(14, {0, 0, -100}, 1, 3)); // clipped to the byte range, still the farthest
    EXPECT_FALSE(index.Add(15, {1, 2}, 1, 1));
    EXPECT_EQ(index.Count(), 5u);
    const auto keys = [&](const TSimilarOptions& options) {
        std::vector<int64_t> found;
        for (const TSimilarHit& hit : index.Nearest(*index.Find(10), options))
            found.push_back(hit.Key);
        return found;
    };
    // Seen from key 10, the distances are 0.5, 1, 2 and then the farthest, clipped one.
    EXPECT_EQ(keys({}), (std::vector<int64_t>{11, 12, 13, 14}));
    // A first option of 2 leaves only the two nearest keys.
    EXPECT_EQ(keys({2}), (std::vector<int64_t>{11, 12}));
    // Setting the second option drops key 11, the only one whose category differs from key 10's.
    EXPECT_EQ(keys({50, true}), (std::vector<int64_t>{12, 13, 14}));
    // Setting the third option drops keys 11 and 13, which share key 10's folder.
    EXPECT_EQ(keys({50, false, true}), (std::vector<int64_t>{12, 14}));
    EXPECT_EQ(keys({50, true, true}), (std::vector<int64_t>{12, 14}));
    // The nearest distance is the Euclidean 0.5 between (0,0,0) and (0.5,0,0).
    EXPECT_FLOAT_EQ(index.Nearest(*index.Find(10), {1})[0].Distance, 0.5f);
    EXPECT_FALSE(index.Find(99));
}

} // namespace
