#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <vector>

namespace quillmere {

// A ring chart: one sector per slice, clockwise from twelve o'clock, each spanning its share of the
// values. Neighbouring sectors are kept `angularInset` pixels apart by parallel gaps, and every
// sector's four corners are rounded with `cornerRadius`. A single slice with a value is a whole
// ring; slices of 0 take no room; with no value at all nothing is drawn. Vector-painted, so it
// stays sharp at any device pixel ratio. Children (centre texts) may be laid over the hole.
class RingChart : public QWidget {
    Q_OBJECT
public:
    static constexpr double angularInset = 1.5;
    static constexpr double cornerRadius = 4;

    struct Slice {
        QString label;
        double value = 0;
        QColor color;
        QString valueText;  // how the value is read out to assistive technology
    };

    // A square chart `side` pixels wide, its hole `innerRadiusRatio` of the outer radius.
    RingChart(int side, double innerRadiusRatio, QWidget* parent = nullptr);

    void setSlices(std::vector<Slice> slices);
    const std::vector<Slice>& slices() const { return slices_; }

    double outerRadius() const { return side_ / 2.0; }
    double innerRadius() const { return outerRadius() * innerRadiusRatio_; }

    // The shapes painted, in widget coordinates, one per slice (empty for a slice of 0).
    std::vector<QPainterPath> sectorPaths() const;

    // One sector of a ring around `centre`, from `startAngle` to `endAngle` (radians, clockwise
    // from twelve o'clock), its straight edges `gap / 2` inside the boundary rays and its corners
    // rounded with `corner` (less where the sector is too thin). Empty when the gap leaves nothing.
    static QPainterPath sectorPath(QPointF centre, double outerRadius, double innerRadius, double startAngle,
                                   double endAngle, double gap, double corner);

    QSize sizeHint() const override { return {side_, side_}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateAccessibleDescription();

    int side_;
    double innerRadiusRatio_;
    std::vector<Slice> slices_;
};

}  // namespace quillmere
