/*
 * Checks the French phrases RelativeDate::string makes from an optional date, a moment to measure
 * from and a time zone. Fixed ISO instants go through at() and the result is compared with the
 * expected text, so those checks do not depend on the machine's clock or zone. The last test
 * leaves out both the moment and the zone and measures from the real clock.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "app/Tools/FolderSearch/RelativeDate.h"

namespace quillmere {
namespace {

Entry::Date at(const char* isoUtc) {
    const QDateTime time = QDateTime::fromString(QString::fromLatin1(isoUtc), Qt::ISODate);
    // The Z at the end of the text makes Qt read it as UTC, whatever zone the machine is in.
    return Entry::Date(std::chrono::milliseconds(time.toMSecsSinceEpoch()));
}

TEST(RelativeDate, NamesTheLargestCalendarUnitInWhichTheDatesDiffer) {
    struct Case {
        std::optional<Entry::Date> date;
        const char* now;
        QString expected;
    };
    // Only whole units count and the rest is dropped: 10 April to 15 June is two months and five
    // days, so 2 mois. A later date gets "dans" instead of "il y a", and 0 takes the singular.
    const std::vector<Case> cases{
        {std::nullopt, "2026-06-15T12:00:00Z", "—"},
        {at("2026-04-10T12:00:00Z"), "2026-06-15T12:00:00Z", "il y a 2 mois"},
        {at("2025-03-01T00:00:00Z"), "2026-06-15T12:00:00Z", "il y a 1 an"},
        {at("2024-06-15T12:00:00Z"), "2026-06-15T12:00:00Z", "il y a 2 ans"},
        // Calendar months, not 30-day ones: 1 February to 1 March is a month of 28 days.
        {at("2026-02-01T10:00:00Z"), "2026-03-01T10:00:00Z", "il y a 1 mois"},
        {at("2026-02-01T10:00:01Z"), "2026-03-01T10:00:00Z", "il y a 3 semaines"},
        {at("2026-06-05T12:00:00Z"), "2026-06-15T12:00:00Z", "il y a 1 semaine"},
        {at("2026-06-12T11:00:00Z"), "2026-06-15T12:00:00Z", "il y a 3 jours"},
        {at("2026-06-14T13:00:00Z"), "2026-06-15T12:00:00Z", "il y a 23 heures"},
        {at("2026-06-15T11:59:00Z"), "2026-06-15T12:00:00Z", "il y a 1 minute"},
        {at("2026-06-15T11:59:30Z"), "2026-06-15T12:00:00Z", "il y a 30 secondes"},
        {at("2026-06-15T12:00:00Z"), "2026-06-15T12:00:00Z", "il y a 0 seconde"},
        {at("2026-06-18T12:00:00Z"), "2026-06-15T12:00:00Z", "dans 3 jours"},
        {at("2027-08-15T12:00:00Z"), "2026-06-15T12:00:00Z", "dans 1 an"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RelativeDate::string(c.date, at(c.now), QStringLiteral("UTC")), c.expected) << c.now;
    }
}

TEST(RelativeDate, CountsDaysInTheGivenTimeZone) {
    // 23:30 and 00:30 the next day are an hour apart wherever; the calendar decides nothing more.
    EXPECT_EQ(
        RelativeDate::string(at("2026-06-14T23:30:00Z"), at("2026-06-15T00:30:00Z"), QStringLiteral("UTC")),
        "il y a 1 heure");
    // Across the spring change in Paris (29 March 2026), one calendar day holds 23 hours.
    EXPECT_EQ(RelativeDate::string(at("2026-03-28T11:00:00Z"), at("2026-03-29T10:00:00Z"),
                                   QStringLiteral("Europe/Paris")),
              "il y a 1 jour");
    // The same two instants. In Paris both read 12:00, before and after the clock moves from UTC+1
    // to UTC+2, which makes a full calendar day; in UTC they read 11:00 and 10:00, an hour short
    // of one.
    EXPECT_EQ(
        RelativeDate::string(at("2026-03-28T11:00:00Z"), at("2026-03-29T10:00:00Z"), QStringLiteral("UTC")),
        "il y a 23 heures");
}

TEST(RelativeDate, WithoutAClockItIsRelativeToNow) {
    const auto now = std::chrono::system_clock::now();
    // 400 days is more than one year and less than two, so the answer holds on whatever day the
    // test runs.
    EXPECT_EQ(RelativeDate::string(now - std::chrono::hours(24 * 400)), "il y a 1 an");
    EXPECT_EQ(RelativeDate::string(std::nullopt), "—");
}

}  // namespace
}  // namespace quillmere
