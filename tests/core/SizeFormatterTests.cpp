/*
 * Pins down how byte counts become text: decimal units, at most one decimal, and a separator that
 * is either set by the program or read from the C locale. The separator is shared by the whole
 * process, so tests that need a certain one set it first. The locale test runs in a child process
 * instead, where none has been set.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "core/SizeFormatter.h"

namespace SizeFormatter = quillmere::SizeFormatter;

TEST(SizeFormatter, DecimalUnitsWithOneDecimalAtMost) {
    SizeFormatter::setDecimalSeparator(",");
    // The expected unit follows the byte count before rounding: 999'950 reads "1000 Ko", and only
    // 1'000'000 reads "1 Mo". Halves round up, so 1050 gives 1,1 while 1049 gives 1,0, and a zero
    // decimal is dropped. Po is the largest unit, and negative counts stay in plain bytes.
    const std::pair<int64_t, std::string> cases[] = {
        {0, "0 o"},
        {999, "999 o"},
        {1000, "1 Ko"},
        {1049, "1 Ko"},
        {1050, "1,1 Ko"},
        {1150, "1,2 Ko"},
        {1536, "1,5 Ko"},
        {1949, "1,9 Ko"},
        {1950, "2 Ko"},
        {99'949, "99,9 Ko"},
        {99'950, "100 Ko"},  // rounds up but keeps its unit
        {999'949, "999,9 Ko"},
        {999'950, "1000 Ko"},
        {999'999, "1000 Ko"},
        {1'000'000, "1 Mo"},
        {1'048'576, "1 Mo"},
        {5'500'000'000, "5,5 Go"},
        {1'250'000'000'000, "1,3 To"},
        {2'000'000'000'000'000, "2 Po"},
        {1'000'000'000'000'000'000, "1000 Po"},
        {std::numeric_limits<int64_t>::max(), "9223,4 Po"},
        {-1, "-1 o"},
        {-1'500'000, "-1500000 o"},
        {std::numeric_limits<int64_t>::min(), "-9223372036854775808 o"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(SizeFormatter::string(bytes), text) << bytes;
}

TEST(SizeFormatter, DecimalSeparatorIsInjected) {
    const std::pair<std::string, std::string> cases[] = {
        {".", "1.5 Ko"},
        {",", "1,5 Ko"},
        {"", "1,5 Ko"},  // a locale without a separator
        {"\xD9\xAB",
         "1\xD9\xAB"
         "5 Ko"},  // U+066B ARABIC DECIMAL SEPARATOR
        {"\xFF",
         "1\xEF\xBF\xBD"
         "5 Ko"},  // never lets invalid UTF-8 through
    };
    for (const auto& [separator, text] : cases) {
        SizeFormatter::setDecimalSeparator(separator);
        EXPECT_EQ(SizeFormatter::string(1500), text) << separator;
        // A whole number of units shows no decimal, so the separator must not appear whichever one
        // is set.
        EXPECT_EQ(SizeFormatter::string(2000), "2 Ko") << separator;
    }
}

TEST(SizeFormatter, WithoutInjectionTheCLibraryLocaleDecides) {
    // A fresh process, so the separator has not been fixed yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child reports through its exit code: 0 only if the text was right both before and after
    // the locale change.
    EXPECT_EXIT(
        {
            std::setlocale(LC_ALL, "C");
            const bool ok =
                SizeFormatter::string(1500) == "1.5 Ko" && SizeFormatter::decimalSeparator() == ".";
            // Read once: a later change of the locale leaves the text alone.
            std::setlocale(LC_ALL, "C.UTF-8");
            std::exit(ok && SizeFormatter::string(2500) == "2.5 Ko" ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(SizeFormatter, SeparatorMayChangeWhileOtherThreadsFormat) {
    SizeFormatter::setDecimalSeparator(",");
    std::atomic<bool> stop = false;
    std::atomic<int> unexpected = 0;
    std::vector<std::thread> formatters;
    for (int i = 0; i < 4; ++i) {
        formatters.emplace_back([&] {
            while (!stop) {
                std::string text = SizeFormatter::string(1500);
                // A change may fall on either side of the call, so both separators are right.
                // Anything else, such as a half-replaced separator, is counted.
                if (text != "1,5 Ko" && text != "1.5 Ko") ++unexpected;
            }
        });
    }
    for (int i = 0; i < 2000; ++i) SizeFormatter::setDecimalSeparator(i % 2 ? "," : ".");
    stop = true;
    for (auto& thread : formatters) thread.join();
    EXPECT_EQ(unexpected, 0);
}
