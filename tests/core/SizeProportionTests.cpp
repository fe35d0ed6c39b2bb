/*
 * Checks how a size becomes a share of a maximum, and how a list of entries becomes a map from url
 * to its share of the largest size. The first test covers the arithmetic on single pairs of
 * numbers. The second covers empty, non-positive and repeated entries, with paths serving only as
 * map keys.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "core/SizeProportion.h"

using quillmere::Entry;
using quillmere::FilePath;
namespace SizeProportion = quillmere::SizeProportion;

namespace {

Entry sized(const char* path, int64_t size) { return Entry{FilePath(path), "", size, false, std::nullopt}; }

}  // namespace

TEST(SizeProportion, FractionIsClampedAndZeroWithoutMaximum) {
    constexpr int64_t big = std::numeric_limits<int64_t>::max();
    struct Case {
        int64_t size, max;
        double fraction;
    };
    // Shares stay within 0 and 1: 300 of 200 stops at 1 and -5 of 200 gives 0. A maximum of 0 or
    // less gives 0.
    const Case cases[] = {
        {50, 200, 0.25}, {200, 200, 1}, {300, 200, 1}, {-5, 200, 0},  {0, 200, 0},
        {5, 0, 0},       {5, -3, 0},    {0, 0, 0},     {big, big, 1}, {1, big, 1.0 / 9.223372036854775807e18},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(SizeProportion::fraction(c.size, c.max), c.fraction) << c.size << " / " << c.max;
    }
}

TEST(SizeProportion, FractionsOfTheLargestEntryByUrl) {
    EXPECT_TRUE(SizeProportion::fractions({}).empty());

    const std::vector<Entry> pair = {sized("/a", 50), sized("/b", 200)};
    const auto fractions = SizeProportion::fractions(pair);
    EXPECT_EQ(fractions.size(), 2u);
    EXPECT_DOUBLE_EQ(fractions.at(FilePath("/a")), 0.25);
    EXPECT_DOUBLE_EQ(fractions.at(FilePath("/b")), 1.0);

    for (int64_t size : {0, -10}) {
        const std::vector<Entry> flat = {sized("/a", size), sized("/b", size), sized("/c", size)};
        const auto zeros = SizeProportion::fractions(flat);
        EXPECT_EQ(zeros.size(), 3u);
        for (const auto& [url, fraction] : zeros) EXPECT_EQ(fraction, 0.0) << url.bytes();
    }

    // The later of two entries with one url wins.
    const std::vector<Entry> repeated = {sized("/a", 10), sized("/a", 40), sized("/b", 80)};
    const auto latest = SizeProportion::fractions(repeated);
    EXPECT_EQ(latest.size(), 2u);
    // The largest size is 80, so the later "/a" gives 40 / 80 = 0.5; the earlier one would have
    // given 0.125.
    EXPECT_DOUBLE_EQ(latest.at(FilePath("/a")), 0.5);
}
