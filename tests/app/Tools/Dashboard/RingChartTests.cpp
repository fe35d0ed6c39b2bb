#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <vector>

#include "app/Tools/Dashboard/RingChart.h"
#include "tests/app/support/AppTestEnvironment.h"

namespace quillmere {
namespace {

// A 200-pixel ring with a hole of 0.66: outer radius 100, inner radius 66, centre (100, 100).
constexpr double outer = 100;
constexpr double inner = 66;
const QPointF centre(100, 100);

std::vector<RingChart::Slice> slices(const std::vector<double>& values) {
    std::vector<RingChart::Slice> result;
    for (double value : values) result.push_back({QStringLiteral("slice"), value, Qt::blue, QString()});
    return result;
}

std::vector<QPainterPath> sectors(const std::vector<double>& values) {
    RingChart ring(200, 0.66);
    ring.setSlices(slices(values));
    return ring.sectorPaths();
}

bool anyContains(const std::vector<QPainterPath>& paths, QPointF point) {
    for (const QPainterPath& path : paths) {
        if (path.contains(point)) return true;
    }
    return false;
}

TEST(RingChart, HalvesAreKeptApartByTheInsetAlongTheWholeBand) {
    // Two halves meet on the vertical through the centre, at the top and at the bottom.
    const std::vector<QPainterPath> halves = sectors({1, 1});
    for (double radius = inner + 5; radius < outer - 5; radius += 2) {
        for (double y : {centre.y() - radius, centre.y() + radius}) {
            EXPECT_FALSE(anyContains(halves, {centre.x() - 0.7, y})) << radius;
            EXPECT_FALSE(anyContains(halves, {centre.x() + 0.7, y})) << radius;
            EXPECT_TRUE(anyContains(halves, {centre.x() - 0.8, y})) << radius;
            EXPECT_TRUE(anyContains(halves, {centre.x() + 0.8, y})) << radius;
        }
    }
    // The first slice starts at twelve o'clock and runs clockwise, over the right-hand side.
    EXPECT_TRUE(halves[0].contains({centre.x() + 83, centre.y()}));
    EXPECT_TRUE(halves[1].contains({centre.x() - 83, centre.y()}));
}

TEST(RingChart, TheBandLiesBetweenTheInnerAndOuterRadii) {
    const std::vector<QPainterPath> halves = sectors({1, 1});
    for (double angle = 0.3; angle < 6; angle += 0.5) {
        const QPointF direction(std::sin(angle), -std::cos(angle));
        EXPECT_FALSE(anyContains(halves, centre + direction * (inner - 0.5))) << angle;
        EXPECT_TRUE(anyContains(halves, centre + direction * (inner + 0.5))) << angle;
        EXPECT_TRUE(anyContains(halves, centre + direction * (outer - 0.5))) << angle;
        EXPECT_FALSE(anyContains(halves, centre + direction * (outer + 0.5))) << angle;
    }
}

TEST(RingChart, SectorCornersAreRoundedWithTheCornerRadius) {
    const QPainterPath first = sectors({1, 1})[0];
    // Where the sector's start edge (0.75 right of the vertical) meets the outer and inner circles.
    const QPointF outerCorner(centre.x() + 0.75, centre.y() - std::sqrt(outer * outer - 0.75 * 0.75));
    const QPointF innerCorner(centre.x() + 0.75, centre.y() - std::sqrt(inner * inner - 0.75 * 0.75));
    // A sharp corner would hold these points; a 4-pixel rounding cuts them off ...
    EXPECT_FALSE(first.contains(outerCorner + QPointF(0.8, 0.8)));
    EXPECT_FALSE(first.contains(innerCorner + QPointF(0.8, -0.8)));
    // ... and no more than the rounding: a little further in, the sector is there.
    EXPECT_TRUE(first.contains(outerCorner + QPointF(2.5, 2.5)));
    EXPECT_TRUE(first.contains(innerCorner + QPointF(2.5, -2.5)));
    EXPECT_TRUE(first.contains(outerCorner + QPointF(0.3, 5)));
    EXPECT_TRUE(first.contains(outerCorner + QPointF(5, 0.3)));
}

TEST(RingChart, SectorsNeverOverlapAndSlicesOfZeroTakeNoRoom) {
    const std::vector<double> values{50, 30, 0, 10, 5, 3, 1, 0.5, 0.2, 0.01};
    const std::vector<QPainterPath> paths = sectors(values);
    ASSERT_EQ(paths.size(), values.size());
    EXPECT_TRUE(paths[2].isEmpty());
    EXPECT_TRUE(paths[8].isEmpty());  // 0.2 % of the ring is narrower than its own gaps
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (values[i] >= 0.5) {
            EXPECT_FALSE(paths[i].isEmpty()) << i;
        }
        for (std::size_t j = i + 1; j < paths.size(); ++j) {
            const QRectF overlap = paths[i].intersected(paths[j]).boundingRect();
            EXPECT_LT(overlap.width() * overlap.height(), 1e-6) << i << " and " << j;
        }
        if (!paths[i].isEmpty()) {
            EXPECT_TRUE(QRectF(-0.01, -0.01, 200.02, 200.02).contains(paths[i].boundingRect())) << i;
        }
    }
}

TEST(RingChart, ASingleSliceIsAWholeRingAndNoValueDrawsNothing) {
    const std::vector<QPainterPath> whole = sectors({0, 42, 0});
    EXPECT_TRUE(whole[0].isEmpty());
    EXPECT_TRUE(whole[1].contains({centre.x(), centre.y() - 83}));  // no gap at twelve o'clock
    EXPECT_FALSE(whole[1].contains(centre));
    for (const QPainterPath& path : sectors({0, 0})) EXPECT_TRUE(path.isEmpty());
    EXPECT_TRUE(sectors({}).empty());
}

TEST(RingChart, ASliverThinnerThanItsGapsDrawsNothingAndAThinOneStaysInItsAngle) {
    EXPECT_TRUE(RingChart::sectorPath(centre, outer, inner, 0, 0.01, 1.5, 4).isEmpty());
    const QPainterPath thin = RingChart::sectorPath(centre, outer, inner, 0, 0.05, 1.5, 4);
    ASSERT_FALSE(thin.isEmpty());
    const QRectF bounds = thin.boundingRect();
    EXPECT_GE(bounds.left(), centre.x() + 0.74);
    EXPECT_LE(bounds.right(), centre.x() + outer * std::sin(0.05));
    EXPECT_LE(bounds.bottom(), centre.y() - inner * std::cos(0.05) + 0.01);
}

TEST(RingChart, PaintsSharplyAtTwiceTheDevicePixelRatioAndReadsItsValuesOut) {
    testing::resetApplicationState();
    RingChart ring(200, 0.66);
    ring.setSlices({{QStringLiteral("Utilisé"), 1, Qt::red, QStringLiteral("1 o")},
                    {QStringLiteral("Libre"), 1, Qt::blue, QStringLiteral("1 o")}});
    EXPECT_EQ(ring.accessibleDescription(), "Utilisé : 1 o, Libre : 1 o");

    QImage image(QSize(400, 400), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    ring.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);  // no window background
    // Device pixels: the band at the top spans rows 0..68; the gap sits on columns 198..201.
    EXPECT_EQ(image.pixelColor(210, 34), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(190, 34), QColor(Qt::blue));
    EXPECT_LT(image.pixelColor(199, 34).alpha(), 128);
    EXPECT_LT(image.pixelColor(200, 34).alpha(), 128);
    EXPECT_EQ(image.pixelColor(200, 200).alpha(), 0);  // the hole
    EXPECT_EQ(image.pixelColor(200 + 2 * 83, 200), QColor(Qt::red));
}

}  // namespace
}  // namespace quillmere
