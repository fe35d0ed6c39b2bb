/*
 * Paints a capacity bar as two capsules, the used share over the full track. The fraction is
 * stored as given and limited only when fillWidth() turns it into a width at paint time.
 */
#include "app/Tools/Dashboard/CapacityBar.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "app/Style/Colors.h"

namespace quillmere {

namespace {

constexpr double trackOpacity = 0.15;

QPainterPath capsule(const QRectF& rect) {
    QPainterPath path;
    // Half the shorter side keeps the ends round even for a fill narrower than it is high.
    const double radius = std::min(rect.width(), rect.height()) / 2;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

}  // namespace

CapacityBar::CapacityBar(double usedFraction, QWidget* parent) : QWidget(parent) {
    setFixedHeight(barHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setUsedFraction(usedFraction);
}

void CapacityBar::setUsedFraction(double fraction) {
    usedFraction_ = fraction;
    update();
}

double CapacityBar::fillWidth(double usedFraction, double width) {
    // NaN and infinities count as 0, since clamp() would let NaN through.
    const double share = std::isfinite(usedFraction) ? std::clamp(usedFraction, 0.0, 1.0) : 0.0;
    // On a track 120 wide, 0.5 gives 60, while 0.01 gives 1.2 and is raised to 2.
    return std::max(minimumFill, width * share);
}

void CapacityBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track(0, (height() - barHeight) / 2.0, width(), barHeight);
    QColor trackColor = Colors::secondary(palette());
    trackColor.setAlphaF(trackColor.alphaF() * trackOpacity);
    painter.fillPath(capsule(track), trackColor);
    QRectF fill = track;
    fill.setWidth(fillWidth(usedFraction_, track.width()));
    painter.fillPath(capsule(fill), Colors::accent(palette()));
}

}  // namespace quillmere
