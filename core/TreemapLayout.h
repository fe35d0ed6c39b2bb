#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace quillmere::TreemapLayout {

// An axis-aligned rectangle in the caller's coordinates (y grows downwards in a view).
struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    // The same rectangle with a non-negative width and height; a negative extent moves the origin
    // to the smaller edge.
    Rect standardized() const;

    friend bool operator==(const Rect&, const Rect&) = default;
};

// One laid-out weight: `index` is its position in the list passed in, dropped weights counted.
struct Tile {
    std::size_t index = 0;
    Rect rect;

    friend bool operator==(const Tile&, const Tile&) = default;
};

// Squarified treemap of `weights` in `bounds`: each weight above 0 gets one tile whose area is
// its share of the rectangle's; zero, negative and NaN weights get none. Weights are laid out in
// the order given (callers pass them largest first), in rows along the shorter side of the space
// left, a row growing while that does not make its most elongated tile worse. Tiles come in
// input order. Empty when no weight is kept or the rectangle has no area.
std::vector<Tile> tiles(std::span<const double> weights, const Rect& bounds);

}  // namespace quillmere::TreemapLayout
