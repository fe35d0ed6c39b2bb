#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>

#include <cstdint>

class QPainter;

namespace quillmere {

// The size cell of the list tables: the size text over a capsule whose length is the entry's
// share of the list's largest size. `fraction` is expected in 0...1 and is not clamped above; a
// negative one draws no bar.
struct SizeBarCell {
    static constexpr qreal barHeight = 14;
    static constexpr qreal barOpacity = 0.16;

    int64_t sizeBytes = 0;
    double fraction = 0;
    QColor tint;

    // The bar's length in a cell offering `available` points of width.
    static qreal barWidth(qreal available, double fraction);
    // The bar's rectangle in `cell`: at its leading edge, centred vertically.
    QRectF barRect(const QRectF& cell) const;

    // Draws the bar and, over it, the size text in `font` and `textColor`.
    void paint(QPainter& painter, const QRectF& cell, const QFont& font, const QColor& textColor) const;
};

}  // namespace quillmere
