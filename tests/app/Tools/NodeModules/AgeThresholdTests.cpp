/*
 * Pins down when a dated folder counts as old. The thresholds are checked as a list of named fixed
 * lengths, then through the comparison of a date with a given now, and last with dates at both
 * limits of the clock. Since isOld takes now as an argument, the boundary cases can use a fixed
 * instant and exact arithmetic.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <vector>

#include "app/Tools/NodeModules/AgeThreshold.h"
#include "core/FileTime.h"

namespace quillmere {
namespace {

using namespace std::chrono;

TEST(AgeThreshold, FiveCasesWithFixedLengthsAndTheirNames) {
    const auto cases = AgeThreshold::allCases();
    ASSERT_EQ(cases.size(), 5u);
    const std::vector<std::pair<QString, double>> expected{{"oneWeek", 604800},
                                                           {"oneMonth", 2592000},
                                                           {"threeMonths", 7776000},
                                                           {"sixMonths", 15552000},
                                                           {"oneYear", 31536000}};
    // Compared position by position, so the order of allCases counts too, shortest first. One text
    // serves as raw value, as id and as the input that leads back to the case.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(cases[i].rawValue(), expected[i].first);
        EXPECT_EQ(cases[i].id(), expected[i].first);
        EXPECT_EQ(cases[i].interval(), expected[i].second);
        EXPECT_EQ(AgeThreshold::fromRawValue(expected[i].first), cases[i]);
    }
    // The lookup is exact: other capitals, a space on either side, a displayed label or a number
    // of days give nullopt.
    for (const char* other :
         {"", "onemonth", "OneMonth", " oneMonth", "oneMonth ", "1 mois", "30", "oneDay"}) {
        EXPECT_EQ(AgeThreshold::fromRawValue(QString::fromUtf8(other)), std::nullopt) << other;
    }
}

TEST(AgeThreshold, OldOnlyStrictlyAfterTheIntervalAndNeverWithoutAPastDate) {
    const Entry::Date now = Entry::Date(hours(24 * 20000));
    struct Case {
        AgeThreshold threshold;
        std::optional<Entry::Date> date;
        bool old;
        const char* what;
    };
    // A week is 7 * 86400 = 604800 seconds. That exact age gives false and one nanosecond more
    // gives true, so ages can't be rounded to whole seconds before the comparison.
    const std::vector<Case> cases{
        {AgeThreshold::oneWeek, std::nullopt, false, "no date"},
        {AgeThreshold::oneYear, std::nullopt, false, "no date, longest"},
        {AgeThreshold::oneWeek, now - seconds(604800), false, "exactly a week"},
        {AgeThreshold::oneWeek, now - seconds(604801), true, "a week and a second"},
        {AgeThreshold::oneWeek, now - seconds(604800) - nanoseconds(1), true, "a week and a tick"},
        {AgeThreshold::oneWeek, now + hours(24 * 400), false, "a future date"},
        {AgeThreshold::oneWeek, now, false, "now"},
        // 30 days, whatever the calendar month's length.
        {AgeThreshold::oneMonth, now - hours(24 * 30) - seconds(1), true, "30 days and a second"},
        {AgeThreshold::oneMonth, now - hours(24 * 30), false, "30 days"},
        {AgeThreshold::threeMonths, now - hours(24 * 90) - seconds(1), true, "90 days and a second"},
        {AgeThreshold::threeMonths, now - hours(24 * 60), false, "two months"},
        {AgeThreshold::sixMonths, now - hours(24 * 180) - seconds(1), true, "180 days and a second"},
        {AgeThreshold::sixMonths, now - hours(24 * 180), false, "180 days"},
        {AgeThreshold::oneYear, now - hours(24 * 365) - seconds(1), true, "365 days and a second"},
        {AgeThreshold::oneYear, now - hours(24 * 365), false, "365 days"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.threshold.isOld(c.date, now), c.old) << c.what;
}

TEST(AgeThreshold, DatesAtTheEndsOfTheClocksRange) {
    // A folder dated 1600 reads as the clock's first point, one dated 2300 as its last.
    const Entry::Date year1600 = FileTime::fromTimespec({-11676096000, 0});
    const Entry::Date year2300 = FileTime::fromTimespec({10413792000, 0});
    // If the conversion did not clamp, the checks below would say nothing about the limits, so the
    // test stops here.
    ASSERT_EQ(year1600, Entry::Date::min());
    ASSERT_EQ(year2300, Entry::Date::max());
    const Entry::Date now = system_clock::now();
    for (AgeThreshold threshold : AgeThreshold::allCases()) {
        SCOPED_TRACE(threshold.rawValue().toStdString());
        // Subtracting the clock's first point from a present-day now overflows the signed tick
        // count, so the answer can't rest on a plain difference.
        EXPECT_TRUE(threshold.isOld(year1600, now));
        EXPECT_FALSE(threshold.isOld(year2300, now));
        EXPECT_TRUE(threshold.isOld(year1600, year2300));
        EXPECT_FALSE(threshold.isOld(year2300, year1600));
        // Strict at the limit too: exactly one interval is not old.
        EXPECT_FALSE(threshold.isOld(year1600, year1600 + threshold.seconds()));
        EXPECT_FALSE(threshold.isOld(now, year1600));
    }
}

}  // namespace
}  // namespace quillmere
