/*
 * Checks how a duplicates model searches a folder, lists groups of equal files, deletes chosen
 * copies and undoes that. Many tests script the search: a test opens a folder, pushes snapshots by
 * hand and reads the model's state, so nothing depends on a real scan. The deletion tests put real
 * files under those scripted groups, because a deletion compares each file with what the search
 * recorded about it. Files must therefore exist before their group is built, and a test that wants
 * a mismatch changes them after loading. The last tests run the real search on real files.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "app/Settings.h"
#include "app/Tools/Duplicates/DuplicateCopyCheck.h"
#include "app/Tools/Duplicates/DuplicatesViewModel.h"
#include "core/Trash.h"
#include "tests/app/Tools/Duplicates/DuplicatesTestSupport.h"
#include "tests/app/support/HeldDeletions.h"
#include "tests/app/support/ToolTestSupport.h"
#include "tests/support/TempDir.h"

namespace quillmere {
namespace {

using testing::exists;
using Phase = DuplicateFinder::DuplicateProgress::Phase;
using testing::deliverPending;
using testing::finish;
using testing::send;
using testing::waitFor;

// Reduces groups to their ids in list order, so one comparison checks which groups are present and
// how they are ordered.
std::vector<std::string> ids(const std::vector<DuplicateGroup>& groups) {
    std::vector<std::string> result;
    for (const DuplicateGroup& group : groups) result.push_back(group.id);
    return result;
}

// A model fed by a scripted search: it stays in the scanning state until a test pushes a snapshot
// or ends the search.
class DuplicatesModelTest : public testing::ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        model_.setStreamSource(search_.source());
    }

    // Opens a folder and ends its search with `groups`.
    void load(std::vector<DuplicateGroup> groups, bool truncated = false) {
        // The search must be open before it is finished, since finish() acts on the newest search
        // the source has handed out.
        model_.open(temp_.path());
        finish(search_, std::move(groups), truncated);
        // A fatal assertion leaves only this helper, not the test that called it, so after a
        // failed load the test still runs on.
        ASSERT_EQ(model_.state(), DuplicatesViewModel::State::loaded());
    }

    // Declared before the model, so it is destroyed after it and outlives the model that draws on
    // it.
    testing::Searches search_;
    DuplicatesViewModel model_;
};

TEST_F(DuplicatesModelTest, SizeChoicesSaveAndSearchAgainOnlyWhenTheyChange) {
    const auto& options = DuplicatesViewModel::sizeOptions();
    ASSERT_EQ(options.size(), 4u);
    // The labels say Mo and Go but the limits are powers of 1024: 10 Mo is 10 × 1024 × 1024 =
    // 10485760 bytes, and 1 Go is 1024 × 1024 × 1024 = 1073741824.
    const std::vector<std::pair<QString, int64_t>> expected{
        {"≥ 1 Mo", 1048576}, {"≥ 10 Mo", 10485760}, {"≥ 100 Mo", 104857600}, {"≥ 1 Go", 1073741824}};
    for (std::size_t i = 0; i < options.size(); ++i) {
        EXPECT_EQ(options[i].label, expected[i].first);
        EXPECT_EQ(options[i].bytes, expected[i].second);
    }
    EXPECT_EQ(model_.minimumSize(), 1048576);
    EXPECT_EQ(model_.state(), DuplicatesViewModel::State::idle());

    // No folder open: the choice is only saved.
    QSignalSpy changed(&model_, &DuplicatesViewModel::minimumSizeChanged);
    model_.setMinimumSize(10485760);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(Settings::duplicatesMinSize(), 10485760);
    EXPECT_EQ(search_.count(), 0u);
    EXPECT_EQ(DuplicatesViewModel().minimumSize(), 10485760);  // a new model reads the saved value

    // The same size again: nothing.
    Settings::setDuplicatesMinSize(5);
    // The saved value was set to 5 without telling the model. If the model saved again on an
    // unchanged size, it would overwrite that 5 with 10485760, so finding 5 afterwards proves the
    // call did nothing.
    model_.setMinimumSize(10485760);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(Settings::duplicatesMinSize(), 5);

    // With a folder open, loaded or after a failed pick, another size searches it again.
    load({testing::group("g", {"/x/a", "/x/b"}, 10)});
    // A failed pick replaces the loaded state with an error but leaves the earlier folder open,
    // which is why the next size change has something to search.
    model_.handleImport(FolderChoice{{}, QStringLiteral("refusé")});
    EXPECT_EQ(model_.state(), DuplicatesViewModel::State::error("Sélection impossible : refusé"));
    model_.setMinimumSize(104857600);
    EXPECT_EQ(model_.state(), DuplicatesViewModel::State::scanning());
    // The first of the two searches is the one load() opened; the size changes made before it had
    // no folder and started none.
    ASSERT_EQ(search_.count(), 2u);
    EXPECT_EQ(std::get<0>(search_.calls()[1].arguments), temp_.path());
    EXPECT_EQ(std::get<1>(search_.calls()[1].arguments), 104857600);
    EXPECT_EQ(Settings::duplicatesMinSize(), 104857600);
    // The groups found with the old size are gone as soon as the new search starts, before it has
    // sent anything.
    EXPECT_TRUE(model_.groups().empty());
}

TEST_F(DuplicatesModelTest, ASearchShowsItsCountsAndItsGroupsOnlyAtTheEnd) {
    QSignalSpy groupsChanged(&model_, &DuplicatesViewModel::groupsChanged);
    model_.open(temp_.path());
    // The minimum size is the second argument given to the search, so the filtering by size
    // belongs to the search and not to the list shown afterwards.
    EXPECT_EQ(std::get<1>(search_.calls().back().arguments), 1048576);
    send(search_, {4096, {}, Phase::scanning, false});
    EXPECT_EQ(model_.scanned(), 4096);
    EXPECT_FALSE(model_.isHashing());
    send(search_, {5000, {}, Phase::hashing, false});
    EXPECT_TRUE(model_.isHashing());
    EXPECT_TRUE(model_.groups().empty());
    EXPECT_EQ(model_.state(), DuplicatesViewModel::State::scanning());

    const std::vector<DuplicateGroup> found{testing::group("big", {"/x/a", "/x/b"}, 30),
                                            testing::group("small", {"/x/c", "/x/d", "/x/e"}, 2)};
    // Counted just before the end because opening the folder may already have signalled a change;
    // only the step made by the final snapshot is of interest.
    const int before = groupsChanged.count();
    finish(search_, found, true, 5000);
    EXPECT_EQ(model_.groups(), found);
    EXPECT_EQ(groupsChanged.count(), before + 1);
    EXPECT_TRUE(model_.truncated());
    EXPECT_FALSE(model_.isHashing());
    EXPECT_EQ(model_.scanned(), 5000);
    EXPECT_EQ(model_.state(), DuplicatesViewModel::State::loaded());
    // One copy in each group is needed and the others are waste: 30 × (2 - 1) + 2 × (3 - 1) = 34
    // bytes.
    EXPECT_EQ(model_.totalWasted(), 30 + 2 * 2);
    EXPECT_EQ(model_.allEntries().size(), 5u);

    // A new search: counters and flags start again, the groups go at once.
    model_.setMinimumSize(10485760);
    EXPECT_TRUE(model_.groups().empty());
    EXPECT_FALSE(model_.truncated());
    // The count must be back to 0 here, so that the late 9999 pushed into the first search below
    // would be noticed if it got through.
    EXPECT_EQ(model_.scanned(), 0);
    // The first search's late snapshots never reach the model.
    search_[0].push({9999, found, Phase::done, false});
    deliverPending();
    EXPECT_EQ(model_.scanned(), 0);
}

TEST_F(DuplicatesModelTest, StoppingOrFindingNothing) {
    // Stopped before the end: back to the welcome screen, the count kept.
    model_.open(temp_.path());
    // This count is what must survive the cancel: 8192 is still shown once the model is idle
    // again.
    send(search_, {8192, {}, Phase::scanning, false});
    model_.cancelScan();
    EXPECT_EQ(model_.state(), DuplicatesViewModel::State::idle());
    EXPECT_EQ(model_.scanned(), 8192);
    EXPECT_TRUE(search_[0].cancelled());
    model_.cancelScan();  // not scanning: nothing
    EXPECT_EQ(model_.state(), DuplicatesViewModel::State::idle());

    // A search that finds no duplicate.
    model_.open(temp_.path());
    // The hashing flag is raised first, so that the check after an empty result shows the end of
    // the search lowers it.
    send(search_, {10, {}, Phase::hashing, false});
    finish(search_, {});
    EXPECT_EQ(model_.state(), DuplicatesViewModel::State::loaded());
    EXPECT_TRUE(model_.groups().empty());
    EXPECT_FALSE(model_.isHashing());
    EXPECT_FALSE(model_.truncated());
}

TEST_F(DuplicatesModelTest, TheFilterShowsWholeGroupsAndTicksOnlyInThem) {
    // Sizes and numbers of copies differ from group to group, so the sum of waste below would give
    // away a missing or doubled group.
    load({testing::group("photos", {"/d/Photos/a.jpg", "/d/backup/a.jpg"}, 50),
          testing::group("films", {"/d/Films/b.mkv", "/d/Films/c.mkv", "/d/old/b.mkv"}, 10),
          testing::group("docs", {"/d/x/r.pdf", "/d/y/r.pdf"}, 1)});
    // Text is matched against whole paths, folders included: "films/" finds /d/Films/ although no
    // file name contains it. One matching copy is enough to show its group.
    const struct {
        QString text;
        std::vector<std::string> shown;
    } cases[] = {
        {"", {"photos", "films", "docs"}},
        {"PHOTOS", {"photos"}},  // case-insensitive, the group keeps its other copy
        {"films/", {"films"}},
        {"b.mkv", {"films"}},
        {" ", {}},  // not trimmed
        {"nowhere", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        model_.setSearchText(c.text);
        EXPECT_EQ(ids(model_.filteredGroups()), c.shown);
        // The total ignores the filter: 50 × 1 + 10 × 2 + 1 × 1 = 71, even when no group is shown.
        EXPECT_EQ(model_.totalWasted(), 50 + 20 + 1);
    }
    // Only /d/old/b.mkv contains this text, yet the group appears with its three copies. Showing
    // the match alone would hide from the user which copies remain.
    model_.setSearchText("old");
    EXPECT_EQ(model_.filteredGroups()[0].entries.size(), 3u);
    // The first copy, /d/Films/b.mkv, is the one kept, so the other two are redundant. Groups
    // hidden by the filter add nothing here, which keeps a deletion limited to what is on screen.
    EXPECT_EQ(model_.redundantURLs(),
              (std::unordered_set<FilePath>{FilePath("/d/Films/c.mkv"), FilePath("/d/old/b.mkv")}));
    model_.setSearchText("");
    EXPECT_EQ(model_.redundantURLs().size(), 1u + 2u + 1u);
}

// Adds real files to the scripted search, so that deletions, refusals and restores can be checked
// on disk as well as in the model.
class DuplicatesDeletionTest : public DuplicatesModelTest {
protected:
    // Copies on disk with the same content; the group holds what a search would have seen.
    DuplicateGroup copies(const std::string& id, const std::vector<std::string>& names,
                          std::size_t size = 100) {
        // The entries keep the order of the names, so entries[0] is the first name given. Groups
        // of equal size also share their content, which does no harm because the script decides
        // the grouping.
        std::vector<std::string> paths;
        for (const std::string& name : names)
            paths.push_back(temp_.writeFile("tree/" + name, size, 'x').bytes());
        // Size, time and inode are read at this moment. A file rewritten later no longer agrees
        // with its group, and the tests of changed copies rely on that.
        return testing::groupOnDisk(id, paths);
    }
};

TEST_F(DuplicatesDeletionTest, DeletingCopiesPrunesTheGroupsAndUndoBringsThemBack) {
    const DuplicateGroup pair = copies("pair", {"p1", "p2"});
    const DuplicateGroup triple = copies("triple", {"t1", "t2", "t3"}, 200);
    load({pair, triple});
    const std::vector<DuplicateGroup> before = model_.groups();

    // URLs in no group: nothing happens, no message.
    QSignalSpy undoChanged(&model_, &DuplicatesViewModel::canUndoChanged);
    // The second path exists on disk but is a folder and no copy of any group. Being in a group is
    // what makes a path eligible, not its existence.
    model_.deleteSelected({FilePath("/nowhere"), temp_ / "tree"}, false);
    EXPECT_EQ(model_.groups(), before);
    EXPECT_FALSE(model_.statusMessage());
    EXPECT_EQ(undoChanged.count(), 0);

    // One copy of the pair and one of the triple.
    model_.deleteSelected({pair.entries[1].url, triple.entries[0].url}, false);
    EXPECT_FALSE(exists(pair.entries[1].url));
    EXPECT_FALSE(exists(triple.entries[0].url));
    // The pair is down to one copy, which is no duplicate any more, so the whole group leaves the
    // list. The triple still has two and stays.
    ASSERT_EQ(ids(model_.groups()), std::vector<std::string>{"triple"});
    EXPECT_EQ(model_.groups()[0].entries, (std::vector<Entry>{triple.entries[1], triple.entries[2]}));
    // The size is the sum over both groups: 100 bytes from the pair and 200 from the triple.
    EXPECT_EQ(model_.statusMessage(), QStringLiteral("2 élément(s) · 300 o mis à la corbeille."));
    EXPECT_TRUE(model_.canUndo());
    EXPECT_EQ(model_.state(), DuplicatesViewModel::State::loaded());

    model_.undoDeletion();
    // The list comes back as it was, with the pair in its former place ahead of the triple.
    EXPECT_EQ(model_.groups(), before);
    EXPECT_EQ(model_.statusMessage(), QStringLiteral("Suppression annulée."));
    EXPECT_FALSE(model_.canUndo());
    EXPECT_TRUE(exists(pair.entries[1].url));
    EXPECT_TRUE(exists(triple.entries[0].url));
    model_.undoDeletion();  // nothing left to undo
    EXPECT_EQ(model_.statusMessage(), QStringLiteral("Suppression annulée."));
}

TEST_F(DuplicatesDeletionTest, APartialRestoreKeepsTheGroupsOfAfterTheDeletion) {
    const DuplicateGroup triple = copies("triple", {"t1", "t2", "t3"});
    load({triple});
    // Two of three copies go, which leaves t1 alone and the list empty.
    model_.deleteSelected({triple.entries[1].url, triple.entries[2].url}, false);
    ASSERT_TRUE(model_.groups().empty());
    // Something else now stands where one copy was.
    temp_.writeFile("tree/t2", "new");
    // t3 can go back but the name t2 is taken. The undo restores what it can and counts the other
    // as failed.
    model_.undoDeletion();
    EXPECT_EQ(model_.statusMessage(), QStringLiteral("Restauration partielle : 1 en échec."));
    // t1 and t3 are both on disk again, but the model does not rebuild a group from a partial
    // restore. The undo is used up as well.
    EXPECT_TRUE(model_.groups().empty());
    EXPECT_FALSE(model_.canUndo());
    // The newcomer keeps its content: a restore does not write over a file that has taken the
    // place of the copy.
    EXPECT_EQ(testing::contents(triple.entries[1].url), "new");
    EXPECT_EQ(testing::contents(triple.entries[2].url), std::string(100, 'x'));
}

TEST_F(DuplicatesDeletionTest, APermanentDeletionOrANewSearchForgetsTheUndo) {
    const DuplicateGroup first = copies("a", {"a1", "a2"});
    const DuplicateGroup second = copies("b", {"b1", "b2"});
    load({first, second});
    model_.deleteSelected({first.entries[1].url}, false);
    EXPECT_TRUE(model_.canUndo());
    // The first copy is still in the trash, yet its undo is dropped: once a later deletion has
    // removed something for good, the earlier groups can no longer be brought back whole.
    model_.deleteSelected({second.entries[1].url}, true);
    EXPECT_FALSE(model_.canUndo());
    EXPECT_EQ(model_.statusMessage(), QStringLiteral("1 élément(s) · 100 o supprimé(s) définitivement."));
    EXPECT_FALSE(exists(second.entries[1].url));
    EXPECT_TRUE(model_.groups().empty());

    const DuplicateGroup third = copies("c", {"c1", "c2"});
    load({third});
    EXPECT_EQ(model_.statusMessage(), std::nullopt);  // opening a folder drops the message
    model_.deleteSelected({third.entries[0].url}, false);
    EXPECT_TRUE(model_.canUndo());
    // The size differs from the current one, so this searches the open folder again. Unlike
    // opening a folder, it keeps the message, but the undo belongs to groups that are no longer
    // listed.
    model_.setMinimumSize(10485760);  // a new search
    EXPECT_FALSE(model_.canUndo());
    EXPECT_TRUE(model_.statusMessage());  // the message stays
}

TEST_F(DuplicatesDeletionTest, ACopyChangedSinceTheSearchStaysAndCountsAsAFailure) {
    const DuplicateGroup changedTicked = copies("ticked", {"k1", "k2", "k3"});
    const DuplicateGroup changedKept = copies("kept", {"m1", "m2"});
    const DuplicateGroup goneKept = copies("gone", {"n1", "n2"});
    const DuplicateGroup linkedKept = copies("linked", {"l1", "l2"});
    load({changedTicked, changedKept, goneKept, linkedKept});

    // Ticked copy rewritten (same size, new time); kept copy rewritten; kept copy removed; kept
    // copy replaced by a hard link to the ticked one.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The size stays at 100, so the size alone would not reveal the change. The pause before this
    // gives the file a modification time that differs from the recorded one.
    temp_.writeFile("tree/k3", 100, 'y');
    temp_.writeFile("tree/m1", 100, 'z');
    ASSERT_EQ(::unlink(goneKept.entries[0].url.c_str()), 0);
    // The name has to be free first, since link() fails when its target exists. Afterwards l1 and
    // l2 are two names of one file, so l1 is no second copy that could justify removing l2.
    ASSERT_EQ(::unlink(linkedKept.entries[0].url.c_str()), 0);
    ASSERT_EQ(::link(linkedKept.entries[1].url.c_str(), linkedKept.entries[0].url.c_str()), 0);

    model_.deleteSelected({changedTicked.entries[1].url, changedTicked.entries[2].url,
                           changedKept.entries[1].url, goneKept.entries[1].url, linkedKept.entries[1].url},
                          false);
    EXPECT_FALSE(exists(changedTicked.entries[1].url));  // intact, and k1 is kept intact
    EXPECT_TRUE(exists(changedTicked.entries[2].url));
    EXPECT_TRUE(exists(changedKept.entries[1].url));
    EXPECT_TRUE(exists(goneKept.entries[1].url));
    EXPECT_TRUE(exists(linkedKept.entries[1].url));
    // Five copies were ticked and only k2 passes: k3 was changed itself, and m2, n2 and l2 have no
    // intact copy left beside them.
    EXPECT_EQ(model_.statusMessage(), QStringLiteral("1 mis à la corbeille, 4 en échec."));
    // The copies that stayed stay listed.
    EXPECT_EQ(ids(model_.groups()), (std::vector<std::string>{"ticked", "kept", "gone", "linked"}));
    // k1 and the rewritten k3 remain; only a copy that really went is taken out of its group.
    EXPECT_EQ(model_.groups()[0].entries.size(), 2u);
}

TEST_F(DuplicatesDeletionTest, EveryCopyGoesOnlyWhenEveryCopyWasAskedFor) {
    const DuplicateGroup group = copies("all", {"a1", "a2", "a3"});
    load({group});
    // With every copy ticked there is none left to keep, and the request is carried out. The
    // refusal for lack of an intact copy concerns a copy that was left unticked and then turned
    // out to be changed.
    model_.deleteSelected({group.entries[0].url, group.entries[1].url, group.entries[2].url}, false);
    for (const Entry& copy : group.entries) EXPECT_FALSE(exists(copy.url));
    EXPECT_TRUE(model_.groups().empty());
    model_.undoDeletion();
    for (const Entry& copy : group.entries) EXPECT_TRUE(exists(copy.url));
}

// What `cp -p other FILE.new && mv FILE.new FILE` does: other content of the same size and the
// same modification time, under another inode.
void replaceKeepingSizeAndTime(const FilePath& file) {
    struct stat before {};
    ASSERT_EQ(::lstat(file.c_str(), &before), 0);
    // Written beside the original, so the rename stays within one file system. Both files exist at
    // the same time, so they cannot share an inode number.
    const FilePath replacement(file.bytes() + ".new");
    std::string other(static_cast<std::size_t>(before.st_size), 'q');
    FILE* out = std::fopen(replacement.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(std::fwrite(other.data(), 1, other.size(), out), other.size());
    std::fclose(out);
    // Access time first, then modification time, as utimensat() expects. They are set after the
    // file is closed, because writing would move the modification time again.
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, replacement.c_str(), times, 0), 0);
    // The rename puts the new file under the old name in one step and brings its own inode along;
    // that inode is what still tells the two apart.
    ASSERT_EQ(::rename(replacement.c_str(), file.c_str()), 0);
}

TEST_F(DuplicatesDeletionTest, ACopyReplacedByOtherContentOfTheSameSizeAndTimeIsNotTrusted) {
    const DuplicateGroup kept = copies("kept", {"r1", "r2"});
    const DuplicateGroup ticked = copies("ticked", {"s1", "s2"});
    load({kept, ticked});
    replaceKeepingSizeAndTime(kept.entries[0].url);    // the copy left unticked is no copy any more
    replaceKeepingSizeAndTime(ticked.entries[1].url);  // the ticked copy is another file now

    const std::unordered_set<FilePath> asked{kept.entries[1].url, ticked.entries[1].url};
    // Planning comes first and only sorts the ticked copies into those to remove and those
    // refused. The files are untouched, so the same request can then be made through the model.
    const DuplicateCopyCheck::Plan plan = DuplicateCopyCheck::plan(model_.groups(), asked);
    EXPECT_TRUE(plan.toRemove.empty());
    ASSERT_EQ(plan.refused.size(), 2u);
    // r2 itself is intact, but r1, the copy that would remain, has become another file. For s2 it
    // is the ticked copy itself that changed, hence the other message.
    EXPECT_EQ(plan.refused[0].message, DuplicateCopyCheck::noIntactCopyMessage);
    EXPECT_EQ(plan.refused[1].message, DuplicateCopyCheck::changedSinceSearchMessage);

    model_.deleteSelected(asked, true);
    EXPECT_TRUE(exists(kept.entries[1].url));
    EXPECT_TRUE(exists(ticked.entries[1].url));
    EXPECT_EQ(model_.statusMessage(), QStringLiteral("0 supprimé(s) définitivement, 2 en échec."));
}

TEST_F(DuplicatesDeletionTest, CopiesDatedPast2262AreCheckedLikeAnyOther) {
    // 2300-01-01: past the nanosecond clock's last year, within what the file system stores.
    constexpr time_t year2300 = 10413792000;
    std::vector<std::string> paths;
    for (const char* name : {"future1", "future2"}) {
        const FilePath file = temp_.writeFile(std::string("tree/") + name, 100, 'd');
        // The second value is the modification time. Its 5 nanoseconds make the part below a
        // second count in the comparison too.
        const struct timespec times[2] = {{year2300, 0}, {year2300, 5}};
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
        paths.push_back(file.bytes());
    }
    // Built once the times are set, so the group records the year 2300 and the files match it.
    const DuplicateGroup future = testing::groupOnDisk("future", paths);
    load({future});
    model_.deleteSelected({future.entries[1].url}, false);
    EXPECT_EQ(model_.statusMessage(), QStringLiteral("1 élément(s) · 100 o mis à la corbeille."));
    EXPECT_TRUE(exists(future.entries[0].url));
    EXPECT_FALSE(exists(future.entries[1].url));
}

TEST_F(DuplicatesDeletionTest, ACopyInsideATrashIsNeverKeptOverOneOutside) {
    // Another account's trash and a sandboxed application's, both of the freedesktop layout (say
    // made since the search): their copies sort first.
    const DuplicateGroup report =
        copies("report", {"home/alice/.local/share/Trash/files/report.pdf", "home/me/report.pdf"});
    const DuplicateGroup photo = copies(
        "photo", {"home/me/.var/app/org.example.Viewer/data/Trash/files/photo.jpg", "home/me/photo.jpg"});
    // Only the first trash gets an info folder next to its files folder; the second has files
    // alone, and the copies in both are expected to be treated as trashed.
    temp_.makeFolder("tree/home/alice/.local/share/Trash/info");
    load({report, photo});
    // Elsewhere the first copy of a group is the one kept. Here the first is in a trash, so the
    // second is kept and the first becomes redundant.
    EXPECT_EQ(model_.redundantURLs(),
              (std::unordered_set<FilePath>{report.entries[0].url, photo.entries[0].url}));

    // The real copies ticked, the trashed ones left: the only copies outside a trash stay.
    model_.deleteSelected({report.entries[1].url, photo.entries[1].url}, true);
    // The trashed copies are intact and left unticked, but they do not count as copies worth
    // keeping, so both deletions are refused.
    EXPECT_TRUE(exists(report.entries[1].url));
    EXPECT_TRUE(exists(photo.entries[1].url));
    EXPECT_EQ(model_.statusMessage(), QStringLiteral("0 supprimé(s) définitivement, 2 en échec."));

    // Keeping one per group removes the trashed copies.
    model_.deleteSelected(model_.redundantURLs(), true);
    // The refusal left both groups whole, so the redundant copies could be asked for again from
    // the same list.
    EXPECT_FALSE(exists(report.entries[0].url));
    EXPECT_FALSE(exists(photo.entries[0].url));
    EXPECT_TRUE(exists(report.entries[1].url));
    EXPECT_TRUE(exists(photo.entries[1].url));
}

TEST_F(DuplicatesDeletionTest, ADeletionThatRunsOnEndsAsOneThatEndedAtOnceAndSoDoesItsUndo) {
    const DuplicateGroup pair = copies("pair", {"p1", "p2"});
    const DuplicateGroup triple = copies("triple", {"t1", "t2", "t3"}, 200);
    load({pair, triple});
    const std::vector<DuplicateGroup> before = model_.groups();
    {
        // Holds the batch midway, so that the model can be observed while a deletion is still
        // running.
        testing::HeldDeletions held;
        model_.deleteSelected({pair.entries[1].url, triple.entries[0].url}, false);
        ASSERT_TRUE(held.waitUntilHeld());
        // One of the two copies has been handled and the batch waits before the end, which gives
        // the progress of 1 out of 2 checked next.
        EXPECT_TRUE(waitFor([&] { return model_.deletionProgress()->handled == 1; }));
        EXPECT_EQ(*model_.deletionProgress(), (DeletionBatch::Progress{DeletionBatch::Kind::trash, 1, 2}));
        model_.deleteSelected({triple.entries[2].url}, true);  // ignored meanwhile
        // The list is pruned and the undo offered only when the batch ends, although one copy has
        // already been dealt with.
        EXPECT_EQ(model_.groups(), before);
        EXPECT_FALSE(model_.canUndo());
        held.release();
        ASSERT_TRUE(waitFor([&] { return !model_.isDeleting(); }));
    }
    // The request made during the batch was dropped, not queued: t3 is still there after the batch
    // has ended.
    EXPECT_TRUE(exists(triple.entries[2].url));
    ASSERT_EQ(ids(model_.groups()), std::vector<std::string>{"triple"});
    EXPECT_EQ(model_.groups()[0].entries, (std::vector<Entry>{triple.entries[1], triple.entries[2]}));
    EXPECT_EQ(model_.statusMessage(), QStringLiteral("2 élément(s) · 300 o mis à la corbeille."));
    ASSERT_TRUE(model_.canUndo());

    {
        testing::HeldDeletions held;
        model_.undoDeletion();
        ASSERT_TRUE(held.waitUntilHeld());
        EXPECT_TRUE(waitFor([&] { return model_.deletionProgress()->handled == 1; }));
        // An undo runs as a batch too and reports progress in the same way; only its kind differs.
        EXPECT_EQ(model_.deletionProgress()->kind, DeletionBatch::Kind::restore);
        held.release();
        ASSERT_TRUE(waitFor([&] { return !model_.isDeleting(); }));
    }
    EXPECT_EQ(model_.groups(), before);
    EXPECT_EQ(model_.statusMessage(), QStringLiteral("Suppression annulée."));
    EXPECT_FALSE(model_.canUndo());
}

TEST_F(DuplicatesDeletionTest, ASearchStartedWhileABatchRunsLeavesOutWhatTheBatchRemoved) {
    const DuplicateGroup pair = copies("pair", {"p1", "p2"});
    const DuplicateGroup triple = copies("triple", {"t1", "t2", "t3"});
    load({pair, triple});
    testing::HeldDeletions held;
    model_.deleteSelected({pair.entries[1].url}, false);
    ASSERT_TRUE(held.waitUntilHeld());
    // The size must differ from the current one, or no search would start. From here the batch and
    // the search overlap.
    model_.setMinimumSize(10485760);  // a new search, which read the copy before it went
    held.release();
    ASSERT_TRUE(waitFor([&] { return !model_.isDeleting(); }));
    EXPECT_EQ(model_.statusMessage(), QStringLiteral("1 élément(s) · 100 o mis à la corbeille."));
    EXPECT_FALSE(model_.canUndo());  // the groups of before are not this search's
    // The result still lists p2. The model takes out what the batch removed, which leaves the pair
    // with p1 alone, so that group is dropped.
    finish(search_, {pair, triple});
    EXPECT_EQ(ids(model_.groups()), std::vector<std::string>{"triple"});
}

TEST_F(DuplicatesDeletionTest, AModelDestroyedWhileItsBatchRunsLetsTheBatchEndAlone) {
    const DuplicateGroup pair = copies("pair", {"p1", "p2"});
    // On the heap and apart from the fixture's model, so that the test can destroy it while its
    // batch is held.
    auto model = std::make_unique<DuplicatesViewModel>();
    model->setStreamSource(search_.source());
    model->open(temp_.path());
    finish(search_, {pair});
    testing::HeldDeletions held;
    model->deleteSelected({pair.entries[1].url}, false);
    ASSERT_TRUE(held.waitUntilHeld());
    model.reset();
    held.release();
    // The batch must be released before this wait, or it could not end. Pending deliveries run
    // next, so a result still aimed at the destroyed model would show up here.
    DeletionBatch::waitForAll();
    deliverPending();
    EXPECT_TRUE(exists(pair.entries[0].url));
    EXPECT_FALSE(exists(pair.entries[1].url));
}

TEST_F(DuplicatesDeletionTest, ADeletionThatRemovesNothingKeepsTheEarlierUndo) {
    const DuplicateGroup first = copies("a", {"a1", "a2"});
    const DuplicateGroup second = copies("b", {"b1", "b2"});
    load({first, second});
    model_.deleteSelected({first.entries[1].url}, false);
    ASSERT_TRUE(model_.canUndo());
    // The other group's ticked copy is rewritten since the search: it stays, nothing goes.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    temp_.writeFile("tree/b2", 100, 'y');
    // A permanent deletion that succeeds would forget the undo. This one is refused, so the copy
    // trashed earlier can still be restored.
    model_.deleteSelected({second.entries[1].url}, true);
    EXPECT_EQ(model_.statusMessage(), QStringLiteral("0 supprimé(s) définitivement, 1 en échec."));
    ASSERT_TRUE(model_.canUndo());
    model_.undoDeletion();
    EXPECT_TRUE(exists(first.entries[1].url));
    EXPECT_EQ(model_.statusMessage(), QStringLiteral("Suppression annulée."));
    // The first group had left the list with its deletion and returns ahead of the second, which
    // the refused deletion never shortened.
    EXPECT_EQ(ids(model_.groups()), (std::vector<std::string>{"a", "b"}));
}

// The real search on real files: what "keep one per group" leaves on disk.
class DuplicatesOnDiskTest : public testing::ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        // Must precede the creation of a model, which reads the saved size when built. With the
        // usual minimum of 1048576 the files of 5000 and 300000 bytes would be left out.
        Settings::setDuplicatesMinSize(1);
    }

    void search(DuplicatesViewModel& model, const FilePath& folder) {
        model.open(folder);
        // Runs the event loop for up to 20 seconds until the scan is over. Any state other than
        // scanning ends the wait, an error included, so the tests go on to check the result.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !model.state().isScanning(); }, 20000));
    }
};

TEST_F(DuplicatesOnDiskTest, KeepingOnePerGroupLeavesExactlyOneCopyAndTheTrashIsNeverSearched) {
    // The trash inside the searched folder, as when the whole home is searched.
    const FilePath root = temp_.path();
    temp_.writeFile("docs/report.pdf", 300000, 'r');
    temp_.writeFile("docs/copy of report.pdf", 300000, 'r');
    temp_.writeFile("backup/report.pdf", 300000, 'r');
    temp_.writeFile("music/song.ogg", 5000, 's');
    temp_.writeFile("music/again/song.ogg", 5000, 's');
    temp_.writeFile("alone.bin", 5000, 'a');
    // A hard link is one file, never two copies.
    ASSERT_EQ(::link((temp_ / "alone.bin").c_str(), (temp_ / "alias.bin").c_str()), 0);

    DuplicatesViewModel model;
    search(model, root);
    // One group for the three reports and one for the two songs. alone.bin and alias.bin are two
    // names of one file and form none.
    ASSERT_EQ(model.groups().size(), 2u);
    for (const DuplicateGroup& group : model.groups()) {
        for (const Entry& copy : group.entries) EXPECT_NE(copy.name, "alias.bin");
    }

    model.deleteSelected(model.redundantURLs(), false);
    EXPECT_TRUE(model.groups().empty());
    // Two reports and one song go: 2 × 300000 + 5000 = 605000 bytes. The message counts in
    // thousands, unlike the size choices, which count in 1024s.
    EXPECT_EQ(model.statusMessage(), QStringLiteral("3 élément(s) · 605 Ko mis à la corbeille."));
    // Counts the survivors instead of naming them, so the test holds whichever copy of a group is
    // kept.
    int reports = 0;
    int songs = 0;
    for (const char* path : {"docs/report.pdf", "docs/copy of report.pdf", "backup/report.pdf"})
        reports += exists(temp_ / path);
    for (const char* path : {"music/song.ogg", "music/again/song.ogg"}) songs += exists(temp_ / path);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(songs, 1);

    // Searched again, the copies in the Trash (inside the folder) are not offered as duplicates of
    // the ones kept.
    ASSERT_TRUE(Trash::homeTrash().bytes().starts_with(root.bytes()));
    // The trashed copies have the same bytes as the kept ones and exceed the minimum size, so they
    // would form groups again if the search entered the trash.
    search(model, root);
    EXPECT_EQ(model.state(), DuplicatesViewModel::State::loaded());
    EXPECT_TRUE(model.groups().empty());
}

// A copy the search read, then replaced by another file with the same bytes, size and time (as
// `cp -p` over it would): not the file the search saw, so it stays.
TEST_F(DuplicatesOnDiskTest, ACopyReplacedSinceTheSearchByAnIdenticalLookingFileStays) {
    temp_.writeFile("a/photo.jpg", 6000, 'p');
    temp_.writeFile("b/photo.jpg", 6000, 'p');
    DuplicatesViewModel model;
    search(model, temp_.path());
    ASSERT_EQ(model.groups().size(), 1u);
    // Taken by value, so it stays usable whatever later happens to the model's list.
    const Entry ticked = model.groups()[0].entries[1];

    struct stat before {};
    ASSERT_EQ(::lstat(ticked.url.c_str(), &before), 0);
    // Written after the search, so it is in no group. It holds the same bytes as the copy, and
    // with the times set below only its identity differs.
    const FilePath replacement = temp_.writeFile("replacement", 6000, 'p');
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, replacement.c_str(), times, 0), 0);
    ASSERT_EQ(::rename(replacement.c_str(), ticked.url.c_str()), 0);
    struct stat after {};
    ASSERT_EQ(::lstat(ticked.url.c_str(), &after), 0);
    // Confirms the premise: with the same inode the refusal below would have nothing to detect.
    ASSERT_NE(after.st_ino, before.st_ino);

    model.deleteSelected({ticked.url}, false);
    EXPECT_TRUE(exists(ticked.url));
    EXPECT_EQ(model.statusMessage()->toStdString(), "0 mis à la corbeille, 1 en échec.");
    // A refused deletion changes nothing in the list and leaves nothing to undo.
    EXPECT_EQ(model.groups().size(), 1u);
    EXPECT_FALSE(model.canUndo());
}

}  // namespace
}  // namespace quillmere
