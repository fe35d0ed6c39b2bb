/*
 * Runs applyDeletion and applyRestore on real files and checks both the returned values and the
 * disk. A deletion takes a list, a set of target paths and a permanent flag; it returns the
 * entries left, a message and, for the Trash, an undo record, or nothing when no target is in the
 * list. A restore takes that record and the list as it stands now, moves the files back and merges
 * their entries in. Entry sizes are invented, so expected totals come from the list, while file
 * contents show which file ended up where.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/DeletionFlow.h"
#include "core/SizeFormatter.h"
#include "tests/support/HomeTrashTest.h"
#include "tests/support/TempDir.h"

namespace quillmere {
namespace {

using testing::contents;
using testing::exists;

// Expected texts go through the same formatter as the code, so these tests do not depend on how a
// size is spelled.
QString sizeText(int64_t bytes) { return QString::fromStdString(SizeFormatter::string(bytes)); }

std::vector<int64_t> sizes(const std::vector<Entry>& entries) {
    std::vector<int64_t> result;
    for (const Entry& entry : entries) result.push_back(entry.sizeBytes);
    return result;
}

std::vector<std::string> names(const std::vector<Entry>& entries) {
    std::vector<std::string> result;
    for (const Entry& entry : entries) result.push_back(entry.name);
    return result;
}

// Real files under a temporary folder, with the home trash on the same file system.
class DeletionFlowTest : public testing::HomeTrashTest {
protected:
    // A file on disk and its entry; `size` is what the list believes, not what the disk holds.
    Entry file(const std::string& name, int64_t size) {
        // The name is written into the contents, so a file can still be recognised after a move to
        // the Trash or back.
        const FilePath path = temp_.writeFile("list/" + name, "contents of " + name);
        return Entry{path, name, size, false, std::nullopt};
    }
};

TEST_F(DeletionFlowTest, PathsOutsideTheListNeverReachTheDisk) {
    const std::vector<Entry> list{file("a", 5), file("b", 3)};
    const FilePath stranger = temp_.writeFile("elsewhere", "keep me");
    // One target exists and the other does not, but neither is listed. The answer is no outcome at
    // all, not an outcome with failures.
    EXPECT_FALSE(applyDeletion(list, {stranger, FilePath("/nonexistent/x")}, false));
    EXPECT_FALSE(applyDeletion(list, {}, true));
    EXPECT_TRUE(exists(stranger));
    for (const Entry& entry : list) EXPECT_TRUE(exists(entry.url));
    // The Trash folder has not even been created, so no move was attempted.
    EXPECT_FALSE(exists(data_.appending("Trash")));
}

TEST_F(DeletionFlowTest, TrashesTheTargetsInListOrderAndKeepsTheRest) {
    const std::vector<Entry> list{file("a", 500), file("b", 400), file("c", 300), file("d", 200),
                                  file("e", 100)};
    // The targets are named as d then b, yet everything below expects b before d: the order comes
    // from the list and not from the set.
    const auto outcome = applyDeletion(list, {list[3].url, list[1].url}, false);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(names(outcome->entries), (std::vector<std::string>{"a", "c", "e"}));
    // 400 for b plus 200 for d gives the 600 in the message.
    EXPECT_EQ(outcome->message, "2 élément(s) · " + sizeText(600) + " mis à la corbeille.");
    EXPECT_FALSE(exists(list[1].url));
    EXPECT_FALSE(exists(list[3].url));
    for (std::size_t i : {0u, 2u, 4u}) EXPECT_TRUE(exists(list[i].url));

    ASSERT_TRUE(outcome->undoable);
    EXPECT_EQ(names(outcome->undoable->entries), (std::vector<std::string>{"b", "d"}));
    ASSERT_EQ(outcome->undoable->trashed.size(), 2u);
    EXPECT_EQ(outcome->undoable->trashed[0].original, list[1].url);
    EXPECT_EQ(outcome->undoable->trashed[1].original, list[3].url);
    for (const auto& item : outcome->undoable->trashed) {
        // Ties each record to its file: had the two Trash paths been swapped, the contents would
        // name the wrong original.
        EXPECT_EQ(contents(item.inTrash), "contents of " + item.original.lastComponent());
    }
}

TEST_F(DeletionFlowTest, AFailureInTheMiddleKeepsItsEntryInPlace) {
    const std::vector<Entry> list{file("a", 500), file("b", 400), file("c", 300), file("d", 200)};
    ASSERT_EQ(::unlink(list[2].url.c_str()), 0);  // gone behind the list's back
    // The missing file c sits between b and d, so this also shows that a failure does not stop the
    // files after it.
    const auto outcome = applyDeletion(list, {list[1].url, list[2].url, list[3].url}, false);
    ASSERT_TRUE(outcome);
    // c keeps its row although its file is gone, because a row leaves the list only when its
    // removal succeeded.
    EXPECT_EQ(names(outcome->entries), (std::vector<std::string>{"a", "c"}));
    // With a failure the message gives the two counts and leaves out the size.
    EXPECT_EQ(outcome->message, "2 mis à la corbeille, 1 en échec.");
    ASSERT_TRUE(outcome->undoable);
    // The undo record covers just what was really moved, so a later restore does not look for c.
    EXPECT_EQ(names(outcome->undoable->entries), (std::vector<std::string>{"b", "d"}));
    EXPECT_EQ(outcome->undoable->trashed.size(), 2u);
}

TEST_F(DeletionFlowTest, APermanentDeletionLeavesNoUndoRecord) {
    const std::vector<Entry> list{file("a", 2000000), file("b", 1000000), file("c", 7)};
    const auto outcome = applyDeletion(list, {list[0].url, list[1].url}, true);
    ASSERT_TRUE(outcome);
    // 2000000 plus 1000000 bytes reads as 3 Mo; the 7 bytes of c are not a target and do not
    // count.
    EXPECT_EQ(outcome->message, "2 élément(s) · 3 Mo supprimé(s) définitivement.");
    EXPECT_FALSE(outcome->undoable);
    EXPECT_EQ(names(outcome->entries), std::vector<std::string>{"c"});
    EXPECT_FALSE(exists(list[0].url));
    EXPECT_FALSE(exists(list[1].url));
    // The file was erased directly and did not pass through the Trash on its way.
    EXPECT_FALSE(exists(data_.appending("Trash/files").appending("a")));
}

TEST_F(DeletionFlowTest, AnItemListedTwiceIsRemovedOnceAndCountedOnce) {
    const Entry a = file("a", 999);
    const std::vector<Entry> list{a, file("b", 10), a};
    // A single path matches two rows. Both must go, but the file is moved once and its 999 bytes
    // are counted once, not as 1998.
    const auto outcome = applyDeletion(list, {a.url}, false);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->message, "1 élément(s) · 999 o mis à la corbeille.");
    EXPECT_EQ(names(outcome->entries), std::vector<std::string>{"b"});
    ASSERT_TRUE(outcome->undoable);
    EXPECT_EQ(outcome->undoable->trashed.size(), 1u);
    // The record holds one move but two entries, so an undo can bring back both rows from one
    // file. The restore message below counts files, hence 1.
    EXPECT_EQ(outcome->undoable->entries.size(), 2u);

    const RestoreOutcome restored = applyRestore(*outcome->undoable, outcome->entries);
    EXPECT_EQ(restored.message, "Suppression annulée · 1 élément(s) restauré(s).");
    EXPECT_TRUE(exists(a.url));
}

// A folder and an item inside it in one batch: the item goes with its folder, its bytes are
// counted once, within the folder's, and nothing is reported as failed.
TEST_F(DeletionFlowTest, AFolderAndItsOwnChildGoAsOneItem) {
    for (bool permanently : {false, true}) {
        for (bool childFirst : {false, true}) {
            SCOPED_TRACE(std::string(permanently ? "permanently" : "to the Trash") +
                         (childFirst ? ", child first" : ", folder first"));
            // The folder is written again on each pass, since a permanent pass leaves nothing
            // behind.
            const FilePath child = temp_.writeFile("repo/sub/notes.txt", "notes");
            const Entry folderEntry{temp_ / "repo", "repo", 100, true, std::nullopt};
            const Entry childEntry{child, "notes.txt", 30, false, std::nullopt};
            const Entry other = file("other", 7);
            // With the child first, a plain walk down the list would move the file before its
            // folder and count two items. The result must be the same in both orders.
            const std::vector<Entry> list = childFirst ? std::vector<Entry>{childEntry, folderEntry, other}
                                                       : std::vector<Entry>{folderEntry, childEntry, other};
            const auto outcome = applyDeletion(list, {folderEntry.url, childEntry.url}, permanently);
            ASSERT_TRUE(outcome);
            const QString verb = permanently ? "supprimé(s) définitivement." : "mis à la corbeille.";
            // The total is 100, not 130, as the child's 30 bytes are already part of the folder's
            // size.
            EXPECT_EQ(outcome->message, "1 élément(s) · " + sizeText(100) + " " + verb);
            EXPECT_EQ(names(outcome->entries), std::vector<std::string>{"other"});
            EXPECT_FALSE(exists(folderEntry.url));
            if (permanently) {
                // A permanent deletion has nothing to restore, so the pass ends here.
                EXPECT_FALSE(outcome->undoable);
                continue;
            }
            ASSERT_TRUE(outcome->undoable);
            EXPECT_EQ(outcome->undoable->entries.size(), 2u);
            const RestoreOutcome restored = applyRestore(*outcome->undoable, outcome->entries);
            EXPECT_EQ(restored.message, "Suppression annulée · 1 élément(s) restauré(s).");
            // Both rows return from the single move, largest first. The child precedes its folder
            // in half of the passes, yet the result is 100, 30, 7 each time.
            EXPECT_EQ(sizes(restored.entries), (std::vector<int64_t>{100, 30, 7}));
            EXPECT_EQ(contents(child), "notes");
        }
    }
}

TEST_F(DeletionFlowTest, UndoMergesTheEntriesBackLargestFirstAfterEqualOnes) {
    // The list is deliberately unsorted: deletion must keep its order (5, 1, 3 remain), while a
    // restore sorts the merged result.
    const std::vector<Entry> list{file("five", 5), file("three", 3), file("four", 4), file("one", 1),
                                  file("three-again", 3)};
    const auto outcome = applyDeletion(list, {list[1].url, list[2].url}, false);
    ASSERT_TRUE(outcome);
    ASSERT_TRUE(outcome->undoable);
    EXPECT_EQ(sizes(outcome->entries), (std::vector<int64_t>{5, 1, 3}));
    // The current list as the tool holds it: 5, 3, 1 (its own order is re-sorted too).
    const std::vector<Entry> current{outcome->entries[0], outcome->entries[2], outcome->entries[1]};
    const RestoreOutcome restored = applyRestore(*outcome->undoable, current);
    // The restored 3 and 4 join 5, 3, 1 and give 5, 4, 3, 3, 1. The names checked next settle
    // which of the two 3s comes first.
    EXPECT_EQ(sizes(restored.entries), (std::vector<int64_t>{5, 4, 3, 3, 1}));
    EXPECT_EQ(names(restored.entries),
              (std::vector<std::string>{"five", "four", "three-again", "three", "one"}))
        << "the entry already listed stays ahead of the restored one of the same size";
    EXPECT_EQ(restored.message, "Suppression annulée · 2 élément(s) restauré(s).");
    EXPECT_TRUE(exists(list[1].url));
    EXPECT_TRUE(exists(list[2].url));
    EXPECT_EQ(contents(list[1].url), "contents of three");
}

TEST_F(DeletionFlowTest, ARestoreBlockedByANewFileLeavesThatFileAlone) {
    const std::vector<Entry> list{file("a", 30), file("b", 20), file("c", 10)};
    const auto outcome = applyDeletion(list, {list[0].url, list[1].url, list[2].url}, false);
    ASSERT_TRUE(outcome && outcome->undoable);
    EXPECT_TRUE(outcome->entries.empty());
    // A new file takes b's old path while the original is in the Trash, so b cannot go back
    // without overwriting it.
    temp_.writeFile("list/b", "a new b");

    const RestoreOutcome restored = applyRestore(*outcome->undoable, outcome->entries);
    EXPECT_EQ(restored.message, "Restauration partielle : 1 en échec.");
    // Only entries whose file came back are merged in; b stays off the list, and a and c return
    // despite the failure between them.
    EXPECT_EQ(names(restored.entries), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(contents(list[1].url), "a new b");
    EXPECT_EQ(contents(list[0].url), "contents of a");
    // Index 1 is b, because the moves are recorded in list order.
    EXPECT_EQ(contents(outcome->undoable->trashed[1].inTrash), "contents of b")
        << "the old b stays in the Trash";
}

}  // namespace
}  // namespace quillmere
