/*
 * Paints a size cell in two layers, a capsule for the entry's share and the size text over it.
 * paint() takes the geometry from barRect() and the colour from fill(), then adjusts the text to
 * the colour the bar really shows over the row. Both adjustments rest on `background`, so it must
 * be the colour already painted under the cell.
 */
#include "app/SizeBarCell.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "app/Style/Colors.h"
#include "core/SizeFormatter.h"

namespace quillmere {

// With 200 available, a share of 0.25 gives 50, a negative one 0, and 1.5 gives 300, past the
// cell's edge.
qreal SizeBarCell::barWidth(qreal available, double fraction) { return std::max(0.0, available * fraction); }

QRectF SizeBarCell::barRect(const QRectF& cell) const {
    const qreal width = barWidth(cell.width(), fraction);
    return {cell.left(), cell.center().y() - barHeight / 2, width, barHeight};
}

QColor SizeBarCell::fill(const QColor& tint, const QColor& background) {
    QColor faint = tint;
    // Scales the alpha the tint already has: a tint at 0.5 ends at 0.08.
    faint.setAlphaF(float(tint.alphaF() * barOpacity));
    if (background.lightness() >= 128) return faint;  // light rows keep the faint bar
    for (double opacity = barOpacity; opacity <= 1.0; opacity += 0.02) {
        QColor stronger = tint;
        stronger.setAlphaF(float(tint.alphaF() * opacity));
        const QColor shown = Colors::composite(stronger, background);
        // Returned already blended and opaque, so compositing it again in paint() leaves it
        // unchanged.
        if (Colors::contrast(shown, background) >= 3.0) return shown;
    }
    // A tint too dark for any opacity: lightened until it shows.
    return Colors::readable(Colors::composite(tint, background), background, 3.0);
}

void SizeBarCell::paint(QPainter& painter, const QRectF& cell, const QFont& font, const QColor& textColor,
                        const QColor& background) const {
    painter.save();
    const QRectF bar = barRect(cell);
    QColor text = textColor;
    if (bar.width() > 0) {
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor barFill = fill(tint, background);
        QPainterPath capsule;
        // Half the shorter side, so a bar only 6 wide gets a radius of 3 instead of 7.
        const qreal radius = std::min(bar.height(), bar.width()) / 2;
        capsule.addRoundedRect(bar, radius, radius);
        painter.fillPath(capsule, barFill);
        // The row comes first because the text may run past a short bar; the bar's pass comes last
        // and prevails.
        text =
            Colors::readable(Colors::readable(textColor, background), Colors::composite(barFill, background));
    }
    painter.setFont(font);
    painter.setPen(text);
    painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QString::fromStdString(SizeFormatter::string(sizeBytes)));
    painter.restore();
}

}  // namespace quillmere
