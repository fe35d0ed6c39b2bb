/*
 * Fills a rectangle with one tile per positive weight. The weights are scaled to areas that add up
 * to the rectangle's, then taken in order: each joins the open row unless it would make that row's
 * worst ratio larger, in which case the row is fixed as a strip and the refused item opens the
 * next one in the space left. Each item carries its original index, so tiles can be matched to
 * weights after some are dropped.
 */
#include "core/TreemapLayout.h"

#include <algorithm>
#include <limits>

namespace quillmere::TreemapLayout {

namespace {

struct Item {
    std::size_t index;
    double area;
};

constexpr double worst = std::numeric_limits<double>::max();

double areaSum(std::span<const Item> row) {
    double sum = 0;
    for (const Item& item : row) sum += item.area;
    return sum;
}

// The largest aspect ratio of the row's tiles when laid along `side`; `worst` for rows that
// cannot be laid out.
double worstRatio(std::span<const Item> row, double side) {
    // Written as a negated comparison so that a NaN side is refused along with zero and negative
    // ones.
    if (row.empty() || !(side > 0)) return worst;
    const double sum = areaSum(row);
    if (!(sum > 0)) return worst;
    double largest = row.front().area;
    double smallest = row.front().area;
    for (const Item& item : row) {
        largest = std::max(largest, item.area);
        smallest = std::min(smallest, item.area);
    }
    if (!(smallest > 0)) return worst;
    const double squared = sum * sum;
    // Side 4 with areas 6 and 2: the strip is 2 thick, the tiles are 3 by 2 and 1 by 2, r1 is 96 /
    // 64 = 1.5, r2 is 64 / 32 = 2, and 2 is returned.
    const double r1 = (side * side * largest) / squared;
    const double r2 = squared / (side * side * smallest);
    return r1 <= r2 ? r2 : r1;
}

// Lays the row as one strip along the top edge (space no wider than tall) or the left edge, and
// returns the space left beside it.
Rect layoutRow(std::span<const Item> row, const Rect& space, std::vector<Tile>& out) {
    const double sum = areaSum(row);
    if (row.empty() || !(sum > 0)) return space;
    if (space.width <= space.height) {
        const double thickness = sum / space.width;
        double x = space.x;
        for (const Item& item : row) {
            const double width = (item.area / sum) * space.width;
            out.push_back({item.index, {x, space.y, width, thickness}});
            x += width;
        }
        return {space.x, space.y + thickness, space.width, space.height - thickness};
    }
    const double thickness = sum / space.height;
    double y = space.y;
    for (const Item& item : row) {
        const double height = (item.area / sum) * space.height;
        out.push_back({item.index, {space.x, y, thickness, height}});
        y += height;
    }
    return {space.x + thickness, space.y, space.width - thickness, space.height};
}

}  // namespace

Rect Rect::standardized() const {
    Rect result = *this;
    if (result.width < 0) {
        result.x += result.width;
        result.width = -result.width;
    }
    if (result.height < 0) {
        result.y += result.height;
        result.height = -result.height;
    }
    return result;
}

std::vector<Tile> tiles(std::span<const double> weights, const Rect& bounds) {
    std::vector<Item> items;
    double total = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        if (weights[i] > 0) {  // false for NaN too
            items.push_back({i, weights[i]});
            total += weights[i];
        }
    }
    const Rect rect = bounds.standardized();
    if (items.empty() || !(rect.width > 0) || !(rect.height > 0)) return {};
    const double fullArea = rect.width * rect.height;
    for (Item& item : items) item.area = fullArea * (item.area / total);

    std::vector<Tile> result;
    result.reserve(items.size());
    Rect space = rect;
    std::size_t rowStart = 0;  // the row is items[rowStart, next)
    std::size_t next = 0;
    // Weights 2, 1, 1 in a 2 by 2 square: 2 alone has ratio 2, with the first 1 it gets 2.25, so
    // it closes as a 2 by 1 strip; the others become two unit squares below it.
    while (next < items.size()) {
        const double side = std::min(space.width, space.height);
        const std::span<const Item> row(items.data() + rowStart, next - rowStart);
        // The first item of a row is taken untested, so a closed row is never empty.
        if (row.empty()) {
            ++next;
            continue;
        }
        const std::span<const Item> grown(items.data() + rowStart, next - rowStart + 1);
        // A tie grows the row; a NaN comparison closes it.
        if (worstRatio(grown, side) <= worstRatio(row, side)) {
            ++next;
            continue;
        }
        space = layoutRow(row, space, result);
        rowStart = next;
    }
    // The loop lays a row only when an item is refused, so the last row is still open here.
    layoutRow(std::span<const Item>(items.data() + rowStart, next - rowStart), space, result);
    return result;
}

}  // namespace quillmere::TreemapLayout
