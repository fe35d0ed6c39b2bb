/*
 * Covers the scan progress display, first as static text functions and then as a widget. Both the
 * percentage and the bar have to cope with fractions that are not finite or lie outside 0 to 1.
 * The widget test checks that one setProgress call updates the bar, the percentage and the counts
 * together.
 */
#include <gtest/gtest.h>

#include <QProgressBar>

#include <cmath>
#include <limits>
#include <vector>

#include "app/ScanProgressBar.h"
#include "tests/app/support/AppTestEnvironment.h"

namespace quillmere {
namespace {

TEST(ScanProgressText, PercentageIsCutTowardZero) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        double fraction;
        const char* text;
    };
    // Cutting must not expose floating-point error: 0.29 * 100 comes out just below 29 in a
    // double, and so does 0.57 * 100 below 57, so a bare truncation would show 28 and 56. A true
    // fraction of a percent is still dropped, as 0.125 gives 12.
    const std::vector<Case> cases{
        {0, "0 %"},           {0.125, "12 %"},      {0.5, "50 %"},   {0.999, "99 %"}, {1, "100 %"},
        {29.0 / 100, "29 %"}, {57.0 / 100, "57 %"}, {0.0099, "0 %"}, {nan, "0 %"},    {infinity, "100 %"},
        {-infinity, "0 %"},   {-0.3, "0 %"},        {7.5, "100 %"},
    };
    for (const Case& c : cases) EXPECT_EQ(ScanProgressBar::percentText(c.fraction), c.text) << c.fraction;
}

TEST(ScanProgressText, CountsArePlainDigits) {
    EXPECT_EQ(ScanProgressBar::statusText(3, 6), "Analyse en cours… 3/6");
    EXPECT_EQ(ScanProgressBar::statusText(12345, 100000), "Analyse en cours… 12345/100000");
}

TEST(ScanProgressBarWidget, ShowsTheFractionAndTheCounts) {
    testing::resetApplicationState();
    ScanProgressBar progress(0.5, 3, 6);
    progress.show();
    EXPECT_EQ(progress.statusText(), "Analyse en cours… 3/6");
    EXPECT_EQ(progress.percentText(), "50 %");
    QProgressBar* bar = progress.bar();
    EXPECT_FALSE(bar->isTextVisible());
    // Comparing against half of the range keeps the test independent of the bar's actual minimum
    // and maximum.
    EXPECT_EQ(bar->value() - bar->minimum(), (bar->maximum() - bar->minimum()) / 2);

    // NaN fails every ordered comparison and has no defined conversion to an integer, so it needs
    // its own handling to land on the minimum.
    progress.setProgress(std::numeric_limits<double>::quiet_NaN(), 0, 6);
    EXPECT_EQ(bar->value(), bar->minimum());
    EXPECT_EQ(progress.percentText(), "0 %");
    progress.setProgress(2, 6, 6);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(progress.percentText(), "100 %");
    EXPECT_EQ(progress.statusText(), "Analyse en cours… 6/6");
}

}  // namespace
}  // namespace quillmere
