/*
 * Checks that a filter built up by adds and undone by restore or clear hides paths from a list
 * without changing the list itself.
 */
#include <gtest/gtest.h>

#include "app/ListTool/ScanDeletions.h"

namespace quillmere {
namespace {

Entry entry(const char* path) { return Entry{FilePath(path), FilePath(path).lastComponent(), 1, false, {}}; }

TEST(ScanDeletions, DropsRemovedItemsAndWhatLiesBelowThemUntilRestored) {
    ScanDeletions deletions;
    // The path /t/bc starts with the characters of /t/b but is not below it, so it must survive
    // that removal.
    const std::vector<Entry> snapshot{entry("/t/a"), entry("/t/b"), entry("/t/b/c"), entry("/t/bc")};
    EXPECT_EQ(deletions.filter(snapshot), snapshot);

    deletions.add(FilePath("/t/b"));
    EXPECT_EQ(deletions.filter(snapshot), (std::vector<Entry>{entry("/t/a"), entry("/t/bc")}));

    deletions.restore(FilePath("/t/b"));
    EXPECT_EQ(deletions.filter(snapshot), snapshot);

    deletions.add(FilePath("/t/a"));
    deletions.clear();
    EXPECT_TRUE(deletions.empty());
    EXPECT_EQ(deletions.filter(snapshot), snapshot);
}

}  // namespace
}  // namespace quillmere
