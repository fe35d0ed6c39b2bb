/*
 * Checks how tiles() divides a rectangle among weights: which weights get a tile, where the tiles
 * lie and how large they are. A tile carries the position of its weight in the input, and the
 * tests use that index to match results to weights. Layouts with known coordinates and edge cases
 * come first; the last test checks general properties over many combinations of weights and
 * rectangles.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "core/TreemapLayout.h"

using quillmere::TreemapLayout::Rect;
using quillmere::TreemapLayout::Tile;
using quillmere::TreemapLayout::tiles;

namespace {

// Compares false with every number, so it fails a "greater than zero" test. It serves both as a
// weight and as the extent of a rectangle.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

void expectRect(const Rect& actual, const Rect& expected, double tolerance, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.width, expected.width, tolerance) << what;
    EXPECT_NEAR(actual.height, expected.height, tolerance) << what;
}

std::vector<std::size_t> indices(const std::vector<Tile>& laid) {
    std::vector<std::size_t> result;
    for (const Tile& tile : laid) result.push_back(tile.index);
    return result;
}

}  // namespace

TEST(TreemapLayout, OneWeightFillsTheRectangle) {
    // The zero gets no tile, yet the remaining tile keeps index 1, its position in the input,
    // rather than 0.
    const std::vector<double> weights = {0, 7};
    const Rect bounds{10, 20, 300, 200};
    const auto laid = tiles(weights, bounds);
    ASSERT_EQ(laid.size(), 1u);
    EXPECT_EQ(laid[0].index, 1u);
    expectRect(laid[0].rect, bounds, 1e-9, "single");
}

TEST(TreemapLayout, DroppedWeightsKeepTheirPositions) {
    const std::vector<double> weights = {0, 5, -1, 5, notANumber};
    const auto laid = tiles(weights, Rect{0, 0, 100, 50});
    // Asserted, not merely expected, because the lines below read laid[0] and laid[1]. The two
    // weights of 5 each take half of 5000, which is a 50 by 50 square.
    ASSERT_EQ(indices(laid), (std::vector<std::size_t>{1, 3}));
    // Wider than tall: the first row is a column along the left edge.
    expectRect(laid[0].rect, {0, 0, 50, 50}, 1e-9, "first");
    expectRect(laid[1].rect, {50, 0, 50, 50}, 1e-9, "second");
}

TEST(TreemapLayout, SquareSpaceStartsWithARowAlongTheTop) {
    const std::vector<double> weights = {1, 1, 1, 1};
    const auto laid = tiles(weights, Rect{0, 0, 100, 100});
    ASSERT_EQ(laid.size(), 4u);
    // Each tile has an area of 2500. Alone in the top row it would be 100 by 25, two make 50 by 50
    // squares, and a third would stretch them to 33.3 by 75, so the row closes after two.
    const Rect expected[] = {{0, 0, 50, 50}, {50, 0, 50, 50}, {0, 50, 50, 50}, {50, 50, 50, 50}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(laid[i].index, i);
        expectRect(laid[i].rect, expected[i], 1e-9, "quadrant");
    }
}

TEST(TreemapLayout, ReferenceLayout) {
    const std::vector<double> weights = {6, 6, 4, 3, 2, 2, 1};
    const auto laid = tiles(weights, Rect{0, 0, 600, 400});
    // The weights add up to 24 over an area of 240000, so one unit is 10000. The two sixes form a
    // column 120000 / 400 = 300 wide. In the 300 by 400 left, 4 and 3 form a row 70000 / 300 =
    // 233.33 high. The rest is wider than tall, so 2, 2 and 1 become columns of 120, 120 and 60.
    const Rect expected[] = {
        {0, 0, 300, 200},           {0, 200, 300, 200},
        {300, 0, 171.43, 233.33},   {471.43, 0, 128.57, 233.33},
        {300, 233.33, 120, 166.67}, {420, 233.33, 120, 166.67},
        {540, 233.33, 60, 166.67},
    };
    ASSERT_EQ(laid.size(), std::size(expected));
    for (std::size_t i = 0; i < laid.size(); ++i) {
        EXPECT_EQ(laid[i].index, i);
        // The expected values are rounded to two decimals, so the tolerance has to cover up to
        // half of the last digit.
        expectRect(laid[i].rect, expected[i], 0.005, "reference");
    }
}

TEST(TreemapLayout, NothingToLayOut) {
    const std::vector<double> none = {};
    // None of these is greater than zero, negative zero included, so the result must be empty and
    // no division by a zero total may show up as a tile.
    const std::vector<double> noPositive = {0, -3, notANumber, -0.0};
    const std::vector<double> some = {3, 1};
    EXPECT_TRUE(tiles(none, Rect{0, 0, 100, 100}).empty());
    EXPECT_TRUE(tiles(noPositive, Rect{0, 0, 100, 100}).empty());
    for (const Rect& flat : {Rect{0, 0, 0, 100}, Rect{0, 0, 100, 0}, Rect{5, 5, 0, 0},
                             Rect{0, 0, notANumber, 100}, Rect{0, 0, 100, notANumber}}) {
        EXPECT_TRUE(tiles(some, flat).empty()) << flat.width << " x " << flat.height;
    }
}

TEST(TreemapLayout, NegativeExtentIsStandardized) {
    const std::vector<double> weights = {5, 3, 2};
    const auto expected = tiles(weights, Rect{0, 0, 100, 50});
    // Starting at 100 and running -100 covers the same span as 0 to 100. The tiles have to be
    // equal to the ones of the plain rectangle, not mirrored.
    EXPECT_EQ(tiles(weights, Rect{100, 50, -100, -50}), expected);
    EXPECT_EQ(tiles(weights, Rect{100, 0, -100, 50}), expected);
}

TEST(TreemapLayout, CallerOrderIsTheLayoutOrder) {
    const std::vector<double> largestFirst = {8, 4, 2, 1};
    const std::vector<double> smallestFirst = {1, 2, 4, 8};
    const Rect bounds{0, 0, 200, 100};
    const auto large = tiles(largestFirst, bounds);
    // The weights are laid in the order given, without sorting. Here the weight 1 comes first and
    // gets 1/15 of 200 x 100, about 1333.3.
    const auto small = tiles(smallestFirst, bounds);
    ASSERT_EQ(small.size(), 4u);
    EXPECT_EQ(indices(small), (std::vector<std::size_t>{0, 1, 2, 3}));
    // The first tile laid is the smallest one, in the corner at the origin.
    EXPECT_NEAR(small[0].rect.width * small[0].rect.height, 20000.0 / 15, 1e-6);
    EXPECT_EQ(small[0].rect.x, 0);
    EXPECT_EQ(small[0].rect.y, 0);
    // Both tiles have weight 1 and so the same area, but the order of the input gives them
    // different places or shapes.
    EXPECT_NE(small[0].rect, large[3].rect);
}

TEST(TreemapLayout, TilesPartitionTheRectangleInProportionToWeights) {
    // The mix covers equal weights, zeros in between, unsorted input and one weight of 1e12 that
    // leaves almost no room for the others.
    const std::vector<std::vector<double>> weightLists = {
        {6, 6, 4, 3, 2, 2, 1},
        {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
        {1e12, 1, 1, 0, 1e-3},
        {9, 0, 8, 7, 6, 5, 4, 3, 2, 1, 0.5, 0.25, 0.125},
        {3, 40, 2, 17, 0, 9, 1, 1, 22, 5},
    };
    const Rect bounds[] = {{0, 0, 600, 400}, {10, 20, 37, 500}, {-50, -30, 1000, 1000}, {0, 0, 1, 1e4}};
    for (const auto& weights : weightLists) {
        double total = 0;
        std::vector<std::size_t> positive;
        for (std::size_t i = 0; i < weights.size(); ++i) {
            if (weights[i] > 0) {
                total += weights[i];
                positive.push_back(i);
            }
        }
        for (const Rect& rect : bounds) {
            SCOPED_TRACE(::testing::Message()
                         << weights.size() << " weights in " << rect.width << " x " << rect.height);
            const auto laid = tiles(weights, rect);
            ASSERT_EQ(indices(laid), positive);
            const double area = rect.width * rect.height;
            // Relative to the area, since the rectangles range from 10000 to 1000000 square units.
            const double tolerance = area * 1e-9;
            // After a dominant weight the space left is a sliver whose thickness comes out of a
            // cancelling subtraction, so the far edge of the tiles in it may stray by a few parts in
            // 10^5 of the rectangle (a sub-pixel amount on a sliver of no visible thickness).
            const double edgeX = rect.width * 1e-4;
            const double edgeY = rect.height * 1e-4;
            double covered = 0;
            for (std::size_t i = 0; i < laid.size(); ++i) {
                const Rect& r = laid[i].rect;
                EXPECT_GE(r.width, 0);
                EXPECT_GE(r.height, 0);
                EXPECT_GE(r.x, rect.x - edgeX);
                EXPECT_GE(r.y, rect.y - edgeY);
                EXPECT_LE(r.x + r.width, rect.x + rect.width + edgeX);
                EXPECT_LE(r.y + r.height, rect.y + rect.height + edgeY);
                EXPECT_NEAR(r.width * r.height, area * weights[laid[i].index] / total, tolerance);
                covered += r.width * r.height;
                for (std::size_t j = 0; j < i; ++j) {
                    const Rect& o = laid[j].rect;
                    const double overlapW = std::min(r.x + r.width, o.x + o.width) - std::max(r.x, o.x);
                    const double overlapH = std::min(r.y + r.height, o.y + o.height) - std::max(r.y, o.y);
                    // A negative overlap means the tiles are apart on that axis. Each factor is
                    // clamped to zero first, because two negative ones would multiply to a
                    // positive area for tiles that do not touch.
                    EXPECT_LE(std::max(overlapW, 0.0) * std::max(overlapH, 0.0), tolerance);
                }
            }
            // Together with the bounds and overlap checks this rules out gaps: tiles that stay
            // inside, do not overlap and add up to the full area must cover the rectangle.
            EXPECT_NEAR(covered, area, tolerance);
        }
    }
}
