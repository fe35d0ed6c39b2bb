#include "app/SizeBarCell.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "core/SizeFormatter.h"

namespace quillmere {

qreal SizeBarCell::barWidth(qreal available, double fraction) { return std::max(0.0, available * fraction); }

QRectF SizeBarCell::barRect(const QRectF& cell) const {
    const qreal width = barWidth(cell.width(), fraction);
    return {cell.left(), cell.center().y() - barHeight / 2, width, barHeight};
}

void SizeBarCell::paint(QPainter& painter, const QRectF& cell, const QFont& font,
                        const QColor& textColor) const {
    painter.save();
    const QRectF bar = barRect(cell);
    if (bar.width() > 0) {
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = tint;
        fill.setAlphaF(float(fill.alphaF() * barOpacity));
        QPainterPath capsule;
        const qreal radius = std::min(bar.height(), bar.width()) / 2;
        capsule.addRoundedRect(bar, radius, radius);
        painter.fillPath(capsule, fill);
    }
    painter.setFont(font);
    painter.setPen(textColor);
    painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QString::fromStdString(SizeFormatter::string(sizeBytes)));
    painter.restore();
}

}  // namespace quillmere
