#pragma once

#include <QColor>
#include <QPalette>
#include <QRectF>

class QPainter;

namespace quillmere::CheckIndicator {

// How one tick box is to be drawn.
struct State {
    bool checked = false;
    bool enabled = true;
    bool pressed = false;
    bool focused = false;  // keyboard focus: a ring in the accent colour
};

// The tick box of the list rows, the same in every style and readable on light and dark palettes
// alike: unticked, an outline that stands off the base colour; ticked, an accent-filled box with a
// check mark in the highlighted-text colour. Styles draw their own box in the window colour's
// shade, which all but disappears on a dark base.
void paint(QPainter& painter, const QRectF& box, const QPalette& palette, const State& state);

// The unticked box's outline and fill.
QColor outline(const QPalette& palette);
QColor fill(const QPalette& palette);

}  // namespace quillmere::CheckIndicator
