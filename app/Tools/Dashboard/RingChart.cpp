#include "app/Tools/Dashboard/RingChart.h"

#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quillmere {

namespace {

constexpr double pi = std::numbers::pi;

// Screen directions for a chart angle measured clockwise from twelve o'clock (y points down).
QPointF radial(double angle) { return {std::sin(angle), -std::cos(angle)}; }
QPointF clockwiseNormal(double angle) { return {std::cos(angle), std::sin(angle)}; }

// Qt's arc angles: degrees, counter-clockwise on screen from three o'clock.
double qtDegrees(QPointF fromCentre) { return std::atan2(-fromCentre.y(), fromCentre.x()) * 180 / pi; }

// Continues `path`, which ends on the circle, along the circle to `to`.
void arcTo(QPainterPath& path, QPointF centre, double radius, QPointF to, bool clockwise) {
    if (radius <= 0) {
        path.lineTo(to);
        return;
    }
    const double start = qtDegrees(path.currentPosition() - centre);
    double sweep = qtDegrees(to - centre) - start;
    // No arc here turns a whole circle, so a sweep a hair the wrong way round is rounding noise
    // (two corner circles that just touch), not a full turn.
    constexpr double noise = 1e-3;
    if (clockwise) {
        while (sweep > noise) sweep -= 360;
        if (sweep > 0) sweep = 0;
    } else {
        while (sweep < -noise) sweep += 360;
        if (sweep < 0) sweep = 0;
    }
    path.arcTo(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), start, sweep);
}

// A corner circle of `corner` radius touching a sector edge (the line `d` away from the ray along
// `along`, on the side of `inward`) and a ring circle of radius `ringRadius` from inside (outer
// edge, `outer` true) or outside (inner edge).
struct Fillet {
    QPointF centre;
    QPointF onEdge;
    QPointF onCircle;
};

Fillet fillet(QPointF along, QPointF inward, double d, double ringRadius, double corner, bool outer) {
    const double centreDistance = outer ? ringRadius - corner : ringRadius + corner;
    const double offset = d + corner;
    const double reach = std::sqrt(std::max(0.0, centreDistance * centreDistance - offset * offset));
    const QPointF centre = along * reach + inward * offset;
    const QPointF onEdge = along * reach + inward * d;
    const QPointF onCircle = centreDistance > 0 ? centre * (ringRadius / centreDistance) : QPointF();
    return {centre, onEdge, onCircle};
}

}  // namespace

RingChart::RingChart(int side, double innerRadiusRatio, QWidget* parent)
    : QWidget(parent), side_(side), innerRadiusRatio_(innerRadiusRatio) {
    setFixedSize(side, side);
}

void RingChart::setSlices(std::vector<Slice> slices) {
    slices_ = std::move(slices);
    updateAccessibleDescription();
    update();
}

void RingChart::updateAccessibleDescription() {
    QStringList parts;
    for (const Slice& slice : slices_) parts << slice.label + QStringLiteral(" : ") + slice.valueText;
    setAccessibleDescription(parts.join(QStringLiteral(", ")));
}

QPainterPath RingChart::sectorPath(QPointF centre, double outerRadius, double innerRadius, double startAngle,
                                   double endAngle, double gap, double corner) {
    QPainterPath path;
    const double half = (endAngle - startAngle) / 2;
    if (half <= 0 || outerRadius <= innerRadius) return path;
    const double d = gap / 2;
    corner = std::clamp(corner, 0.0, (outerRadius - innerRadius) / 2);

    // In a thin sector the corner circles of one side would cross: they shrink until they touch.
    // Where even the straight edges meet above the hole, the sector ends in a point there.
    double outerCorner = corner;
    double innerCorner = corner;
    bool pointed = false;
    if (half < pi / 2) {
        const double s = std::sin(half);
        if (outerRadius * s <= d) return path;
        outerCorner = std::min(corner, (outerRadius * s - d) / (1 + s));
        if (innerRadius * s <= d) {
            pointed = true;
        } else {
            innerCorner = std::min(corner, (innerRadius * s - d) / (1 - s));
        }
    }

    const QPointF startAlong = radial(startAngle);
    const QPointF startInward = clockwiseNormal(startAngle);
    const QPointF endAlong = radial(endAngle);
    const QPointF endInward = -clockwiseNormal(endAngle);

    const Fillet startOuter = fillet(startAlong, startInward, d, outerRadius, outerCorner, true);
    const Fillet endOuter = fillet(endAlong, endInward, d, outerRadius, outerCorner, true);

    // The outline runs clockwise: out along the start edge, round the outer circle, in along the
    // end edge, back round the hole.
    if (pointed) {
        const QPointF apex = radial((startAngle + endAngle) / 2) * (d / std::sin(half));
        path.moveTo(centre + apex);
    } else {
        const Fillet startInner = fillet(startAlong, startInward, d, innerRadius, innerCorner, false);
        path.moveTo(centre + startInner.onEdge);
    }
    path.lineTo(centre + startOuter.onEdge);
    arcTo(path, centre + startOuter.centre, outerCorner, centre + startOuter.onCircle, true);
    arcTo(path, centre, outerRadius, centre + endOuter.onCircle, true);
    arcTo(path, centre + endOuter.centre, outerCorner, centre + endOuter.onEdge, true);
    if (pointed) {
        path.closeSubpath();
        return path;
    }
    const Fillet endInner = fillet(endAlong, endInward, d, innerRadius, innerCorner, false);
    const Fillet startInner = fillet(startAlong, startInward, d, innerRadius, innerCorner, false);
    path.lineTo(centre + endInner.onEdge);
    arcTo(path, centre + endInner.centre, innerCorner, centre + endInner.onCircle, true);
    arcTo(path, centre, innerRadius, centre + startInner.onCircle, false);
    arcTo(path, centre + startInner.centre, innerCorner, centre + startInner.onEdge, true);
    path.closeSubpath();
    return path;
}

std::vector<QPainterPath> RingChart::sectorPaths() const {
    std::vector<QPainterPath> paths(slices_.size());
    double total = 0;
    std::size_t withValue = 0;
    for (const Slice& slice : slices_) {
        if (slice.value > 0) {
            total += slice.value;
            ++withValue;
        }
    }
    if (!(total > 0) || !std::isfinite(total)) return paths;

    const QPointF centre(side_ / 2.0, side_ / 2.0);
    double angle = 0;
    for (std::size_t i = 0; i < slices_.size(); ++i) {
        if (!(slices_[i].value > 0)) continue;
        if (withValue == 1) {
            // One sector has no neighbour to keep apart from: a whole ring.
            paths[i].addEllipse(centre, outerRadius(), outerRadius());
            paths[i].addEllipse(centre, innerRadius(), innerRadius());
            return paths;
        }
        const double span = 2 * pi * slices_[i].value / total;
        paths[i] =
            sectorPath(centre, outerRadius(), innerRadius(), angle, angle + span, angularInset, cornerRadius);
        angle += span;
    }
    return paths;
}

void RingChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const std::vector<QPainterPath> paths = sectorPaths();
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (!paths[i].isEmpty()) painter.fillPath(paths[i], slices_[i].color);
    }
}

}  // namespace quillmere
