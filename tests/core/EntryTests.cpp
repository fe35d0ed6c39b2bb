/*
 * Checks value equality, identity and hashing of Entry. A fixed sample entry is built afresh for
 * each use, and small lambdas alter one field of a copy, so a failed comparison points at that
 * field. The last test compares whole vectors, which relies on the same element equality.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/Entry.h"

using quillmere::Entry;
using quillmere::FilePath;

namespace {

const Entry::Date someDate = Entry::Date(std::chrono::seconds(1714557600));

Entry base() { return Entry{FilePath("/home/user/report.pdf"), "report.pdf", 4096, false, someDate}; }

// Takes any callable on Entry& and returns the altered copy, so one change cannot leak into the
// next row.
template <typename Change>
Entry changed(Change change) {
    Entry entry = base();
    change(entry);
    return entry;
}

}  // namespace

TEST(Entry, EqualityCoversAllFiveFields) {
    const std::pair<const char*, Entry> different[] = {
        {"url", changed([](Entry& e) { e.url = FilePath("/home/user/other.pdf"); })},
        {"url bytes", changed([](Entry& e) { e.url = FilePath("/home/user/report.pdf/"); })},
        {"name", changed([](Entry& e) { e.name = "Report.pdf"; })},
        {"size", changed([](Entry& e) { e.sizeBytes = 8192; })},
        {"directory flag", changed([](Entry& e) { e.isDirectory = true; })},
        {"date absent", changed([](Entry& e) { e.modifiedAt.reset(); })},
        {"date", changed([](Entry& e) { e.modifiedAt = someDate + std::chrono::nanoseconds(1); })},
    };
    for (const auto& [field, entry] : different) {
        EXPECT_NE(entry, base()) << field;
        // The id must differ exactly when the label starts with "url": rfind returns 0 for "url
        // bytes", so the ids must differ, and npos for "size", so they must match.
        EXPECT_EQ(entry.id() == base().id(), std::string(field).rfind("url", 0) != 0) << field;
    }
    EXPECT_EQ(base(), base());
    EXPECT_EQ(std::hash<Entry>{}(base()), std::hash<Entry>{}(base()));
}

TEST(Entry, EqualEntriesHashEquallyWithOrWithoutDate) {
    const Entry undated = changed([](Entry& e) { e.modifiedAt.reset(); });
    const Entry undatedCopy = changed([](Entry& e) { e.modifiedAt.reset(); });
    EXPECT_EQ(undated, undatedCopy);
    EXPECT_EQ(std::hash<Entry>{}(undated), std::hash<Entry>{}(undatedCopy));
    // An absent date and the epoch are different values and should not collide by construction.
    const Entry epoch = changed([](Entry& e) { e.modifiedAt = Entry::Date(); });
    EXPECT_NE(undated, epoch);
    EXPECT_NE(std::hash<Entry>{}(undated), std::hash<Entry>{}(epoch));
}

TEST(Entry, ListSentAgainWithTheSameValuesComparesEqual) {
    const std::vector<Entry> held = {base(), Entry{FilePath("/home/user/music"), "music", 1 << 20, true, {}}};
    std::vector<Entry> again = held;
    EXPECT_EQ(again, held);
    // Growing 1048576 to 1049088 in the second element alone must make the vectors unequal.
    again[1].sizeBytes += 512;
    EXPECT_NE(again, held);
}
