/*
 * Checks that file dates outside the range of the system clock are held at its ends, first on real
 * files and then in the conversion alone. The first test follows a date in the year 2400 through a
 * listing, the CSV export and the duplicate search, and is skipped where the file system cannot
 * store it. The second runs a table of times around both limits.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/CSVExport.h"
#include "core/DuplicateFinder.h"
#include "core/FileScanner.h"
#include "core/FileTime.h"
#include "core/ParallelFor.h"
#include "tests/support/TempDir.h"

using namespace quillmere;
using quillmere::testing::TempDir;
using Clock = std::chrono::system_clock;

// The clock counts nanoseconds in 64 bits, which end in April 2262: a later date reads as the
// latest one the clock holds, never as a date wrapped round into 1677 or 1815.
TEST(FileTime, FilesDatedAfter2262ReadAsTheLatestDateInEveryScan) {
    TempDir temp;
    const FilePath root = temp.makeFolder("future");
    // Both files get the same content, so that the duplicate search has a pair to find.
    const std::string copy(4096, 'f');
    constexpr time_t year2400 = 13569465600;  // 2400-01-01T00:00:00Z
    for (const char* name : {"a", "b"}) {
        temp.writeFile(std::string("future/") + name, copy);
        const struct timespec times[2] = {{year2400, 0}, {year2400, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (root.bytes() + "/" + name).c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    }
    // The date is read back because a file system may accept the call and still store another
    // date.
    struct stat st {};
    ASSERT_EQ(::lstat((root.bytes() + "/a").c_str(), &st), 0);
    if (st.st_mtim.tv_sec != year2400) GTEST_SKIP() << "this file system cannot store the year 2400";

    FileScanner::clearCache();
    const std::vector<Entry> listing = FileScanner::directEntries(root, false);
    FileScanner::clearCache();
    ASSERT_EQ(listing.size(), 2u);
    for (const Entry& entry : listing) EXPECT_EQ(entry.modifiedAt, Clock::time_point::max()) << entry.name;

    const std::string csv = CSVExport::string(listing);
    // The comma and the line break around the date pin it as the last field of its row. It is
    // second 9223372036, the last whole one the clock holds.
    EXPECT_NE(csv.find(",2262-04-11T23:47:16Z\n"), std::string::npos) << csv;
    EXPECT_EQ(csv.find("1815"), std::string::npos) << csv;

    // The copies stay the files the walk saw: their dates compare equal when they are read.
    const DuplicateFinder::Result found = DuplicateFinder::computeGroups(
        root, 1, DuplicateFinder::defaultMaxTrackedFiles, DuplicateFinder::defaultMaxVisited,
        [] { return false; }, [](int64_t, DuplicateFinder::DuplicateProgress::Phase) {});
    ASSERT_EQ(found.groups.size(), 1u);
    EXPECT_EQ(found.groups[0].entries.size(), 2u);
    waitForDetachedThreads();
}

TEST(FileTime, ConversionClampsToTheClockRange) {
    using std::chrono::nanoseconds;
    using std::chrono::seconds;
    const Clock::time_point epoch{};
    // This is 9223372036, with 854'775'807 nanoseconds left up to max(). One nanosecond more has
    // to be clamped, not overflow.
    const auto latest = std::chrono::duration_cast<seconds>(Clock::duration::max()).count();
    // The cast rounds towards zero, which gives -9223372036. The table expects a time in the
    // second before it to read as min().
    const auto earliest = std::chrono::duration_cast<seconds>(Clock::duration::min()).count();
    // Nanoseconds count forward even before the epoch, so {-1, 999'999'999} is one nanosecond
    // before it.
    const struct {
        struct timespec time;
        Clock::time_point expected;
    } cases[] = {
        {{0, 0}, epoch},
        {{1'700'000'000, 123'456'789}, epoch + seconds(1'700'000'000) + nanoseconds(123'456'789)},
        {{-1, 999'999'999}, epoch - nanoseconds(1)},
        {{latest, 0}, epoch + seconds(latest)},
        {{latest, 854'775'807}, Clock::time_point::max()},
        {{latest, 854'775'808}, Clock::time_point::max()},
        {{latest + 1, 0}, Clock::time_point::max()},
        {{13'569'465'600, 0}, Clock::time_point::max()},
        {{earliest, 0}, epoch + seconds(earliest)},
        {{earliest - 1, 999'999'999}, Clock::time_point::min()},
        {{-13'569'465'600, 0}, Clock::time_point::min()},
    };
    for (const auto& [time, expected] : cases) {
        EXPECT_EQ(FileTime::fromTimespec(time), expected) << time.tv_sec << "." << time.tv_nsec;
    }
}
