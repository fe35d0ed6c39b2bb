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

    // The bar's fill over a row of `background`: the tint at barOpacity, made stronger on a dark
    // row until the bar stands out from it at 3:1 (a faint bar disappears on dark palettes).
    static QColor fill(const QColor& tint, const QColor& background);

    // Draws the bar over a row of `background` and, over it, the size text in `font` and
    // `textColor`, made readable on the bar where they meet.
    void paint(QPainter& painter, const QRectF& cell, const QFont& font, const QColor& textColor,
               const QColor& background) const;
};

}  // namespace quillmere
