/*
 * Draws a tick box straight from palette colours, without asking the widget style. paint() lays
 * down the box, then the check mark or the outline, then the focus ring around it. fill() and
 * outline() supply the unticked colours and read the Active group, so an inactive window does not
 * change them.
 */
#include "app/Widgets/CheckIndicator.h"

#include <QPainter>
#include <QPainterPath>

#include "app/Style/Colors.h"

namespace quillmere::CheckIndicator {

namespace {

constexpr qreal cornerRadius = 3;
constexpr qreal outlineWidth = 1;
constexpr qreal checkWidth = 1.8;
constexpr float disabledOpacity = 0.4f;

QColor mixed(const QColor& from, const QColor& to, qreal amount) {
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * amount),
                            float(from.greenF() + (to.greenF() - from.greenF()) * amount),
                            float(from.blueF() + (to.blueF() - from.blueF()) * amount));
}

}  // namespace

QColor fill(const QPalette& palette) { return palette.color(QPalette::Active, QPalette::Base); }

QColor outline(const QPalette& palette) {
    // Halfway to the text colour: about 3.5:1 against the base in both themes, the contrast a
    // control's boundary needs to be seen.
    return mixed(fill(palette), palette.color(QPalette::Active, QPalette::Text), 0.45);
}

void paint(QPainter& painter, const QRectF& box, const QPalette& palette, const State& state) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before any drawing, so it fades the box, the mark and the focus ring alike.
    if (!state.enabled) painter.setOpacity(disabledOpacity);

    // A stroke is centred on its path, so the path moves in by half the outline width. A box 16
    // wide gives a path 15 wide, whose stroke ends exactly at the box's edges.
    const QRectF square =
        box.adjusted(outlineWidth / 2, outlineWidth / 2, -outlineWidth / 2, -outlineWidth / 2);
    QPainterPath shape;
    shape.addRoundedRect(square, cornerRadius, cornerRadius);
    if (state.checked) {
        QColor accent = Colors::accent(palette);
        if (state.pressed) accent = accent.darker(115);
        painter.fillPath(shape, accent);
        QPen mark(palette.color(QPalette::Active, QPalette::HighlightedText), checkWidth);
        mark.setCapStyle(Qt::RoundCap);
        mark.setJoinStyle(Qt::RoundJoin);
        painter.setPen(mark);
        painter.setBrush(Qt::NoBrush);
        // The mark's points are fractions of the square and scale with the box, while its pen
        // width stays fixed.
        const qreal w = square.width();
        const qreal h = square.height();
        QPainterPath check;
        check.moveTo(square.left() + w * 0.24, square.top() + h * 0.52);
        check.lineTo(square.left() + w * 0.43, square.top() + h * 0.71);
        check.lineTo(square.left() + w * 0.77, square.top() + h * 0.31);
        painter.drawPath(check);
    } else {
        QColor base = fill(palette);
        if (state.pressed) base = mixed(base, palette.color(QPalette::Active, QPalette::Text), 0.12);
        painter.fillPath(shape, base);
        painter.strokePath(shape, QPen(outline(palette), outlineWidth));
    }
    if (state.focused) {
        QPainterPath ring;
        // The ring lies outside `box`: its path is 2 units out and its pen 2 wide, so it covers 1
        // to 3 units beyond each edge. The caller needs that much room around the box.
        ring.addRoundedRect(box.adjusted(-2, -2, 2, 2), cornerRadius + 2, cornerRadius + 2);
        QColor accent = Colors::accent(palette);
        accent.setAlphaF(0.6f);
        painter.strokePath(ring, QPen(accent, 2));
    }
    painter.restore();
}

}  // namespace quillmere::CheckIndicator
