/*
 * Exercises the folder navigator's view model at three levels: with listings scripted by the test,
 * with those listings plus real files and a private trash, and with the real scanner and its
 * caches. In the first two, the model's requests land in ScriptedListings, which logs them and
 * replies when the test sends a snapshot. Results reach the model through pending deliveries, so a
 * test has to deliver or process events before it looks at the outcome. The fixtures start every
 * test with a fresh model, and the disk fixture also empties the scanner's process-wide cache
 * before and after.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/RecentFolders.h"
#include "app/Tools/DiskUsage/FolderNavigatorViewModel.h"
#include "core/FileScanner.h"
#include "tests/app/support/HeldDeletions.h"
#include "tests/app/support/RecordingPlatform.h"
#include "tests/app/support/ScriptedStream.h"
#include "tests/support/HomeTrashTest.h"
#include "tests/support/TempDir.h"

namespace quillmere {
namespace {

using FileScanner::ScanProgress;
using State = FolderNavigatorViewModel::State;
using testing::contents;
using testing::deliverPending;
using testing::exists;
using testing::waitFor;

// Runs the Qt event loop in slices of up to 10 ms until the predicate holds or 10 seconds have
// passed. The disk tests need it because the real scanner's results arrive while events are
// processed.
template <class Predicate>
bool processEventsUntil(Predicate done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Asked once more after the loop, so a timeout returns false and a condition met by the last
    // slice still counts.
    return done();
}

// Builds an entry from its path alone, without touching the disk. The name is the last path
// component, and the fourth field marks it as something to enter, where file() below makes
// something to reveal.
Entry folder(const std::string& path, int64_t size = 10) {
    return Entry{FilePath(path), FilePath(path).lastComponent(), size, true, std::nullopt};
}
Entry file(const std::string& path, int64_t size = 10) {
    return Entry{FilePath(path), FilePath(path).lastComponent(), size, false, std::nullopt};
}

// Reduces a list to its names, keeping the order, so one comparison checks content, order and
// duplicates together.
std::vector<std::string> names(const std::vector<Entry>& entries) {
    std::vector<std::string> result;
    for (const Entry& entry : entries) result.push_back(entry.name);
    return result;
}

std::vector<QString> names(const std::vector<BreadcrumbItem>& items) {
    std::vector<QString> result;
    for (const BreadcrumbItem& item : items) result.push_back(item.name);
    return result;
}

// Listings the test writes itself, and the cache invalidations the model asks for, in order.
struct ScriptedListings {
    // Keeps the arguments of each listing request along with its stream, which is what folder()
    // and useCache() read back.
    testing::ScriptedSource<ScanProgress, const FilePath&, bool> listings{StreamBuffering::Unbounded};
    std::vector<FilePath> invalidated;
    std::vector<std::string> events;  // "list <folder> <cache|disk>" and "invalidate <folder>", in order

    // Replaces both the model's listing source and its cache invalidation. The callbacks hold this
    // object's address, so it has to outlive the model's use of them.
    void attach(FolderNavigatorViewModel& model) {
        model.setStreamSource([this, source = listings.source()](const FilePath& folder, bool useCache) {
            // Logged before the stream is made, so the shared event list shows whether an
            // invalidation came before or after the listing it belongs to.
            events.push_back("list " + folder.bytes() + (useCache ? " cache" : " disk"));
            return source(folder, useCache);
        });
        model.setCacheInvalidation([this](const FilePath& folder) {
            invalidated.push_back(folder);
            events.push_back("invalidate " + folder.bytes());
        });
    }
    std::size_t count() const { return listings.count(); }
    const FilePath& folder(std::size_t index) const { return std::get<0>(listings.calls()[index].arguments); }
    bool useCache(std::size_t index) const { return std::get<1>(listings.calls()[index].arguments); }
    // Needs at least one listing: with none, count() - 1 wraps round to a huge index.
    const FilePath& lastFolder() const { return folder(count() - 1); }
    bool lastUsedCache() const { return useCache(count() - 1); }

    // Answers the newest listing with one snapshot, and ends it when asked.
    void send(std::vector<Entry> entries, int64_t total, bool end = false) {
        // Read before the move below, which would leave the vector without its size. It serves as
        // the completed count, so two entries sent with a total of 3 mean 2 of 3 sized.
        const auto sized = static_cast<int64_t>(entries.size());
        listings.last().push(ScanProgress{std::move(entries), sized, total, false});
        // Finished before delivery, so the last snapshot and the end of the listing are handled in
        // the same round.
        if (end) listings.last().finish();
        deliverPending();
    }
    // Ends the newest listing without a snapshot, for tests that care where the model is and not
    // what it shows.
    void finish() {
        listings.last().finish();
        deliverPending();
    }
};

class FolderNavigatorTest : public ::testing::Test {
protected:
    // Attached before a test can open anything, so the made-up paths such as /r are never looked
    // up on disk.
    void SetUp() override { listings_.attach(model_); }

    // Opens /r and answers its listing with `children`.
    void openRoot(std::vector<Entry> children) {
        // The total equals the number of children and the listing ends at once, so the model is
        // loaded when this returns and the listing count stands at 1.
        model_.open(FilePath("/r"));
        const auto count = static_cast<int64_t>(children.size());
        listings_.send(std::move(children), count, true);
    }
    // Moves one folder down and answers with a single file "x". The path need not appear in the
    // current listing, since activate() takes the entry it is given.
    void enter(const std::string& path) {
        model_.activate(folder(path));
        listings_.send({file(path + "/x")}, 1, true);
    }

    // Declared before the model so that it is destroyed after it: the model's callbacks point
    // here.
    ScriptedListings listings_;
    FolderNavigatorViewModel model_;
};

TEST_F(FolderNavigatorTest, ANewModelIsIdleWithNothingToShow) {
    EXPECT_EQ(model_.state(), State::idle());
    EXPECT_TRUE(model_.entries().empty());
    EXPECT_FALSE(model_.rootURL());
    EXPECT_FALSE(model_.currentURL());
    EXPECT_TRUE(model_.breadcrumb().empty());
    EXPECT_FALSE(model_.canGoBack());
    // The total is 0 here too, so the fraction has to be defined without dividing by it.
    EXPECT_EQ(model_.scanFraction(), 0);
}

TEST_F(FolderNavigatorTest, OpeningARootListsItFromTheCacheAndRemembersIt) {
    // Attached before open(), so that the change to scanning is counted as well.
    QSignalSpy states(&model_, &FolderNavigatorViewModel::stateChanged);
    model_.open(FilePath("/r"));
    EXPECT_EQ(model_.state(), State::scanning());
    ASSERT_EQ(listings_.count(), 1u);
    EXPECT_EQ(listings_.folder(0), FilePath("/r"));
    EXPECT_TRUE(listings_.useCache(0));
    EXPECT_EQ(model_.currentURL(), FilePath("/r"));
    EXPECT_EQ(names(model_.breadcrumb()), (std::vector<QString>{"r"}));
    // The recent folders are shared by the whole process, so other tests may have left entries;
    // the front one is the folder just opened.
    EXPECT_EQ(RecentFolders::shared().urls().front(), FilePath("/r"));

    // Left open on purpose: 1 of 3 children sized gives the fraction 1/3, and the state stays at
    // scanning.
    listings_.send({folder("/r/a", 30)}, 3);
    EXPECT_EQ(model_.scanCompleted(), 1);
    EXPECT_EQ(model_.scanTotal(), 3);
    EXPECT_DOUBLE_EQ(model_.scanFraction(), 1.0 / 3.0);
    // A snapshot replaces the previous one. Were it added, "a" would show twice and the total
    // would be 30 + 55 = 85 where 55 is expected.
    listings_.send({folder("/r/a", 30), file("/r/c", 20), file("/r/b", 5)}, 3, true);
    EXPECT_EQ(model_.state(), State::loaded());
    EXPECT_EQ(names(model_.entries()), (std::vector<std::string>{"a", "c", "b"}));
    EXPECT_EQ(model_.currentTotalSize(), 55);
    EXPECT_EQ(states.count(), 2);  // scanning, loaded
}

// Walks one model through a table of moves. The steps depend on their order, as each starts from
// the folder and history the one before left behind.
TEST_F(FolderNavigatorTest, HistoryAndBreadcrumbFollowEveryWayOfMoving) {
    openRoot({folder("/r/a")});
    struct Step {
        const char* what;
        std::function<void(FolderNavigatorViewModel&)> act;
        const char* current;
        std::vector<QString> crumbs;
        bool canGoBack;
    };
    // These helpers return an action that keeps only the pointer to the path, which works because
    // string literals live as long as the program.
    const auto toCrumb = [](const char* path) {
        return [path](FolderNavigatorViewModel& m) { m.navigateViaBreadcrumb(FilePath(path)); };
    };
    const auto enterFolder = [](const char* path) {
        return [path](FolderNavigatorViewModel& m) { m.activate(folder(path)); };
    };
    const auto back = [](FolderNavigatorViewModel& m) { m.goBack(); };
    // Traced at the end of the table: entering b from the root leaves the history [/r], the crumb
    // to a makes it [/r, /r/a/b], and the two steps back use these up in reverse. The crumbs still
    // read r, a, b throughout, as they come from the path and not from the history.
    const std::vector<Step> steps{
        {"enter a", enterFolder("/r/a"), "/r/a", {"r", "a"}, true},
        {"enter b", enterFolder("/r/a/b"), "/r/a/b", {"r", "a", "b"}, true},
        {"back to a", back, "/r/a", {"r", "a"}, true},
        {"back to the root", back, "/r", {"r"}, false},
        {"enter a again", enterFolder("/r/a"), "/r/a", {"r", "a"}, true},
        {"enter b again", enterFolder("/r/a/b"), "/r/a/b", {"r", "a", "b"}, true},
        {"crumb to the root empties the history", toCrumb("/r"), "/r", {"r"}, false},
        // A folder reached without passing through its parent (the history holds only the root).
        {"enter b from the root", enterFolder("/r/a/b"), "/r/a/b", {"r", "a", "b"}, true},
        {"crumb to a, not in the history, remembers b", toCrumb("/r/a"), "/r/a", {"r", "a"}, true},
        {"back to b", back, "/r/a/b", {"r", "a", "b"}, true},
        {"back to the root", back, "/r", {"r"}, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act(model_);
        // Closes the listing this step started, so the state is loaded before the next move.
        listings_.finish();
        EXPECT_EQ(model_.currentURL(), FilePath(step.current));
        EXPECT_EQ(listings_.lastFolder(), FilePath(step.current));
        // Holds for steps forward, back and by breadcrumb alike; of the moves in these tests, a
        // refresh is what bypasses the cache.
        EXPECT_TRUE(listings_.lastUsedCache());
        EXPECT_EQ(names(model_.breadcrumb()), step.crumbs);
        EXPECT_EQ(model_.canGoBack(), step.canGoBack);
        EXPECT_EQ(model_.state(), State::loaded());
    }
    const auto crumbs = model_.breadcrumb();
    EXPECT_EQ(crumbs[0].url, FilePath("/r"));

    // Neither the current folder in the breadcrumb nor "Retour" with an empty history moves.
    const std::size_t before = listings_.count();
    model_.navigateViaBreadcrumb(FilePath("/r"));
    model_.goBack();
    EXPECT_EQ(listings_.count(), before);
    EXPECT_EQ(model_.currentURL(), FilePath("/r"));
}

// No listing is answered here: the breadcrumb depends on the root and the current path, not on
// what has been scanned.
TEST_F(FolderNavigatorTest, BreadcrumbItemsLeadToEachFolderBelowTheRoot) {
    model_.open(FilePath("/r/"));  // as a picker may give it
    model_.activate(folder("/r/a/b/c"));
    const auto crumbs = model_.breadcrumb();
    ASSERT_EQ(crumbs.size(), 4u);
    // The root's crumb keeps the path exactly as opened, trailing slash included, while the crumbs
    // below are built without a doubled slash.
    EXPECT_EQ(crumbs[0].url, FilePath("/r/"));
    EXPECT_EQ(crumbs[1].url, FilePath("/r/a"));
    EXPECT_EQ(crumbs[3].url, FilePath("/r/a/b/c"));
    EXPECT_EQ(names(crumbs), (std::vector<QString>{"r", "a", "b", "c"}));

    // The root directory has no last component to use as a name, so its crumb shows "/" itself.
    model_.open(FilePath("/"));
    model_.activate(folder("/home"));
    EXPECT_EQ(names(model_.breadcrumb()), (std::vector<QString>{"/", "home"}));
}

TEST_F(FolderNavigatorTest, ActivatingAFileOrALinkRevealsItAndChangesNothing) {
    // Has to be in place before the first activate(), so that reveal requests are recorded and no
    // file manager opens.
    testing::ScopedRecordingPlatform platform;
    // The link is an entry whose directory flag is false, which puts it on the same path as a
    // plain file.
    const std::vector<Entry> children{folder("/r/a"), file("/r/f.txt"),
                                      Entry{FilePath("/r/link"), "link", 1, false, std::nullopt}};
    openRoot(children);
    // Both spies start after the root has loaded, so the expected count of 0 covers the two
    // activations alone.
    QSignalSpy history(&model_, &FolderNavigatorViewModel::historyChanged);
    QSignalSpy states(&model_, &FolderNavigatorViewModel::stateChanged);
    model_.activate(children[1]);
    model_.activate(children[2]);
    EXPECT_EQ(platform->revealed, (std::vector<FilePath>{FilePath("/r/f.txt"), FilePath("/r/link")}));
    EXPECT_EQ(listings_.count(), 1u);
    EXPECT_EQ(model_.entries(), children);
    EXPECT_EQ(model_.currentURL(), FilePath("/r"));
    EXPECT_FALSE(model_.canGoBack());
    EXPECT_EQ(history.count(), 0);
    EXPECT_EQ(states.count(), 0);
}

// The four names are chosen to tell matching rules apart: mixed case, a word that also occurs in
// the parent's name, and the same letters with and without a space.
TEST_F(FolderNavigatorTest, TheFilterMatchesOwnNamesOnlyAndStaysInForce) {
    openRoot({file("/r/Photos/IMG_01.JPG"), file("/r/Photos/notes photo.txt"), file("/r/Photos/a b"),
              file("/r/Photos/ab")});
    struct Case {
        QString search;
        std::vector<std::string> shown;
    };
    const std::vector<Case> cases{
        {"", {"IMG_01.JPG", "notes photo.txt", "a b", "ab"}},
        {"img", {"IMG_01.JPG"}},
        {"PHOTO", {"notes photo.txt"}},  // "Photos" in the path above counts for nothing
        {"r/", {}},
        {" ", {"notes photo.txt", "a b"}},  // not trimmed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.search.toStdString());
        model_.setSearchText(c.search);
        EXPECT_EQ(names(model_.filteredEntries()), c.shown);
    }
    model_.setSearchText("photo");
    // Four files of 10 each give 40, although the filter now shows one of them.
    EXPECT_EQ(model_.currentTotalSize(), 40);  // over all entries
    // The search text is not set again: the filter carries over to the new folder's entries,
    // hiding "x".
    model_.activate(folder("/r/sub"));
    listings_.send({file("/r/sub/photo.png"), file("/r/sub/x")}, 2, true);
    EXPECT_EQ(model_.searchText(), "photo");
    EXPECT_EQ(names(model_.filteredEntries()), (std::vector<std::string>{"photo.png"}));
}

// A stopped scan counts as loaded with partial figures: 1 of 3 stays on display, so a user can see
// the list is incomplete.
TEST_F(FolderNavigatorTest, StoppingKeepsWhatWasSizedAndIgnoresTheRest) {
    model_.open(FilePath("/r"));
    listings_.send({file("/r/a", 9)}, 3);
    model_.cancelScan();
    EXPECT_EQ(model_.state(), State::loaded());
    EXPECT_EQ(names(model_.entries()), (std::vector<std::string>{"a"}));
    EXPECT_EQ(model_.scanCompleted(), 1);
    EXPECT_EQ(model_.scanTotal(), 3);
    EXPECT_TRUE(listings_.listings[0].cancelled());  // the listing was told to stop
    // Plays a scanner that has not yet noticed the stop. Neither the second file nor the end of
    // the stream may reach the model.
    listings_.send({file("/r/a", 9), file("/r/b", 5)}, 3, true);
    EXPECT_EQ(names(model_.entries()), (std::vector<std::string>{"a"}));

    QSignalSpy states(&model_, &FolderNavigatorViewModel::stateChanged);
    // With no listing running, stopping is a no-op and does not even repeat the loaded state.
    model_.cancelScan();
    EXPECT_EQ(states.count(), 0);
}

TEST_F(FolderNavigatorTest, MovingOnCancelsTheListingOfTheFolderLeft) {
    openRoot({folder("/r/a"), folder("/r/b")});
    model_.activate(folder("/r/a"));
    // Taken before going back, because last() will then mean the root's new listing.
    testing::ScriptedStream<ScanProgress>& left = listings_.listings.last();
    model_.goBack();  // "Retour" while a's listing runs
    EXPECT_TRUE(left.cancelled());
    // A refused push tells the producer that nobody is listening. The late entry must not turn up
    // under the root.
    EXPECT_FALSE(left.push(ScanProgress{{file("/r/a/late")}, 1, 1, false}));
    deliverPending();
    EXPECT_EQ(model_.currentURL(), FilePath("/r"));
    // The root's former entries are not kept in the model: going back asks for a new listing and
    // shows nothing until it answers.
    EXPECT_TRUE(model_.entries().empty());
    EXPECT_EQ(model_.state(), State::scanning());
}

TEST_F(FolderNavigatorTest, APickerFailureKeepsTheOpenFolder) {
    openRoot({folder("/r/a")});
    enter("/r/a");
    // A choice carries a list of folders and an optional error. The first case has an error, the
    // second neither folder nor error, and both change the state while the folder, entries and
    // history stay.
    model_.handleImport(FolderChoice{{}, QStringLiteral("refusé")});
    EXPECT_EQ(model_.state(), State::error("Sélection impossible : refusé"));
    model_.handleImport(FolderChoice{});
    EXPECT_EQ(model_.state(), State::error("Aucun dossier sélectionné."));
    EXPECT_EQ(model_.currentURL(), FilePath("/r/a"));
    EXPECT_EQ(names(model_.breadcrumb()), (std::vector<QString>{"r", "a"}));
    EXPECT_EQ(names(model_.entries()), (std::vector<std::string>{"x"}));
    EXPECT_TRUE(model_.canGoBack());

    // With several folders picked, the first becomes the root and /t is ignored. Opening a root
    // also empties the history.
    model_.handleImport(FolderChoice{{FilePath("/s"), FilePath("/t")}, std::nullopt});
    EXPECT_EQ(model_.rootURL(), FilePath("/s"));
    EXPECT_EQ(model_.currentURL(), FilePath("/s"));
    EXPECT_FALSE(model_.canGoBack());
}

TEST_F(FolderNavigatorTest, RefreshDropsTheCachesFirstAndNeverComesBackLater) {
    openRoot({folder("/r/a"), folder("/r/c")});
    enter("/r/a");
    // Drops the events of the two openings, leaving the refresh and the move after it.
    listings_.events.clear();
    model_.refreshCurrent();
    model_.activate(folder("/r/a/c"));  // at once, before anything else runs
    // Answers the listing of /r/a/c, the newest. The refresh's own listing never gets an answer,
    // as the move overtook it.
    listings_.send({}, 0, true);
    // The invalidation has to come first: a listing started before it could be answered from, or
    // stored among, the entries about to be dropped.
    EXPECT_EQ(listings_.events,
              (std::vector<std::string>{"invalidate /r/a", "list /r/a disk", "list /r/a/c cache"}));
    EXPECT_EQ(model_.currentURL(), FilePath("/r/a/c"));
    // The history is [/r, /r/a] at this point. Had the refresh been recorded as a move, the second
    // step back would land on /r/a again.
    model_.goBack();
    EXPECT_EQ(model_.currentURL(), FilePath("/r/a"));  // the refresh left no trace in the history
    model_.goBack();
    EXPECT_EQ(model_.currentURL(), FilePath("/r"));
}

// An empty snapshot followed by the end is a complete result, not an error, and 0 of 0 must read
// as the fraction 0.
TEST_F(FolderNavigatorTest, AnEmptyFolderIsLoadedWithNothing) {
    model_.open(FilePath("/r"));
    listings_.send({}, 0, true);
    EXPECT_EQ(model_.state(), State::loaded());
    EXPECT_TRUE(model_.entries().empty());
    EXPECT_EQ(model_.scanTotal(), 0);
    EXPECT_EQ(model_.scanFraction(), 0);
    EXPECT_EQ(model_.currentTotalSize(), 0);
}

// Deletions act on real files, with the trash inside the fixture's folder.
class FolderNavigatorDeletionTest : public testing::HomeTrashTest {
protected:
    void SetUp() override {
        // The base comes first, since it prepares the temporary folder and trash that the
        // following lines rely on.
        HomeTrashTest::SetUp();
        listings_.attach(model_);
        root_ = temp_.makeFolder("root");
        for (const char* name : {"a", "b", "c", "d"}) entries_.push_back(entryOf(name));
    }
    Entry entryOf(const std::string& name) {
        const FilePath path = temp_.writeFile("root/" + name, "contents of " + name);
        // The size falls as the letter rises: 'a' is 97, so a to d get 3, 2, 1 and 0. Name order
        // and largest-first order therefore agree, and a list compared after an undo has one
        // expected order.
        return Entry{path, name, 100 - static_cast<int64_t>(name[0]), false, std::nullopt};
    }
    // The first entries in listing order, for partial snapshots. The count must not exceed the
    // four that exist.
    std::vector<Entry> first(std::size_t count) const { return {entries_.begin(), entries_.begin() + count}; }

    FilePath root_;
    std::vector<Entry> entries_;
    // Before the model here as well, so that the callbacks stay valid until the model is gone.
    ScriptedListings listings_;
    FolderNavigatorViewModel model_;
};

TEST_F(FolderNavigatorDeletionTest, ADeletionAndItsUndoDropTheFolderFromTheCaches) {
    model_.open(root_);
    listings_.send(entries_, 4, true);
    listings_.invalidated.clear();

    // Neither path is among the listed entries, so there is nothing to delete: no message, and no
    // cache dropped for nothing.
    model_.deleteSelected({FilePath("/elsewhere"), root_.appending("zz")}, false);
    EXPECT_TRUE(listings_.invalidated.empty());
    EXPECT_FALSE(model_.statusMessage());

    // Nothing holds this deletion back, so it has ended when the call returns and the results can
    // be checked directly.
    model_.deleteSelected({entries_[1].url}, false);
    EXPECT_FALSE(exists(entries_[1].url));
    EXPECT_EQ(names(model_.entries()), (std::vector<std::string>{"a", "c", "d"}));
    ASSERT_TRUE(model_.undoable());
    EXPECT_TRUE(model_.statusMessage());
    EXPECT_EQ(listings_.invalidated, (std::vector<FilePath>{root_}));
    EXPECT_EQ(model_.state(), State::loaded());

    model_.undoDeletion();
    EXPECT_TRUE(exists(entries_[1].url));
    // Compares whole entries in order: the restored one returns to its old place between a and c,
    // with its former size.
    EXPECT_EQ(model_.entries(), entries_);
    EXPECT_EQ(model_.statusMessage(), QString("Suppression annulée · 1 élément(s) restauré(s)."));
    EXPECT_FALSE(model_.undoable());
    EXPECT_EQ(listings_.invalidated, (std::vector<FilePath>{root_, root_}));

    // Navigating forgets the undo record but not the message, also under another root.
    model_.deleteSelected({entries_[0].url}, false);
    ASSERT_TRUE(model_.undoable());
    const auto message = model_.statusMessage();
    model_.refreshCurrent();
    EXPECT_FALSE(model_.undoable());
    model_.open(temp_.makeFolder("other"));
    EXPECT_EQ(model_.statusMessage(), message);

    // A permanent deletion has nothing to undo.
    model_.open(root_);
    // The script lists "a" although it is still in the trash. That does not matter here, as the
    // deletion concerns "c".
    listings_.send(first(4), 4, true);
    model_.deleteSelected({entries_[2].url}, true);
    EXPECT_FALSE(exists(entries_[2].url));
    EXPECT_FALSE(model_.undoable());
}

TEST_F(FolderNavigatorDeletionTest, WhatIsDeletedDuringAListingStaysOutOfItsLaterSnapshots) {
    model_.open(root_);
    // Two of four children, with the listing left open so that the deletion falls in the middle of
    // it.
    listings_.send(first(2), 4);
    listings_.invalidated.clear();
    model_.deleteSelected({entries_[0].url}, false);
    // The scanner still reports "a", having sized it before the deletion, so the model has to
    // filter it out of this snapshot.
    listings_.send(first(3), 4);
    EXPECT_EQ(names(model_.entries()), (std::vector<std::string>{"b", "c"}));
    // Progress counts what the scanner sized, including the hidden entry: 3 completed, 2 shown.
    EXPECT_EQ(model_.scanCompleted(), 3);

    // Restored, it may be listed again; deleted again, it goes again.
    model_.undoDeletion();
    listings_.send(first(3), 4);
    EXPECT_EQ(names(model_.entries()), (std::vector<std::string>{"a", "b", "c"}));
    model_.deleteSelected({entries_[2].url}, true);
    listings_.send(entries_, 4);
    EXPECT_EQ(names(model_.entries()), (std::vector<std::string>{"a", "b", "d"}));
    // One for each change to the folder so far: the deletion, its undo and the second deletion.
    EXPECT_EQ(listings_.invalidated.size(), 3u);

    // The listing saw the disk before the change: what it stored is dropped once it ends.
    listings_.finish();
    EXPECT_EQ(model_.state(), State::loaded());
    EXPECT_EQ(listings_.invalidated.size(), 4u);
    EXPECT_EQ(listings_.invalidated.back(), root_);

    // The next listing starts with a clean slate: a new item of the same name shows.
    temp_.writeFile("root/c", "new c");
    model_.refreshCurrent();
    // Clears the invalidation that the refresh itself made, so the last check sees what the end of
    // this listing adds.
    listings_.invalidated.clear();
    listings_.send(entries_, 4, true);
    EXPECT_EQ(names(model_.entries()), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_TRUE(listings_.invalidated.empty());  // nothing changed during this one
}

// Stops a batch halfway to look at the model in between, then checks that the outcome matches that
// of a batch that ended within the call. The undo goes through the same two stages.
TEST_F(FolderNavigatorDeletionTest, ADeletionThatRunsOnEndsAsOneThatEndedAtOnce) {
    model_.open(root_);
    listings_.send(entries_, 4, true);
    listings_.invalidated.clear();
    {
        testing::HeldDeletions held;
        model_.deleteSelected({entries_[1].url, entries_[2].url}, false);
        ASSERT_TRUE(held.waitUntilHeld());
        // Polled, since the progress may reach the model a little after the worker has stopped.
        // With two items in the batch, the expected reading is 1 of 2.
        EXPECT_TRUE(waitFor([&] { return model_.deletionProgress()->handled == 1; }));
        EXPECT_EQ(*model_.deletionProgress(), (DeletionBatch::Progress{DeletionBatch::Kind::trash, 1, 2}));
        model_.deleteSelected({entries_[3].url}, true);  // ignored meanwhile
        // The list changes when the batch ends, not item by item: the first file has been handled
        // but is still shown, and the caches are untouched.
        EXPECT_EQ(model_.entries(), entries_);
        EXPECT_TRUE(listings_.invalidated.empty());
        held.release();
        ASSERT_TRUE(waitFor([&] { return !model_.isDeleting(); }));
    }
    // Shows that the deletion requested meanwhile was dropped and not queued for later.
    EXPECT_TRUE(exists(entries_[3].url));
    EXPECT_EQ(names(model_.entries()), (std::vector<std::string>{"a", "d"}));
    ASSERT_TRUE(model_.undoable());
    EXPECT_EQ(model_.undoable()->trashed.size(), 2u);
    EXPECT_TRUE(model_.statusMessage()->startsWith(QStringLiteral("2 élément(s) · ")));
    // Two files went, but the folder is invalidated once for the batch.
    EXPECT_EQ(listings_.invalidated, (std::vector<FilePath>{root_}));

    {
        // A new hold for the undo, which runs as a batch with its own progress. It has to exist
        // before undoDeletion() starts the work.
        testing::HeldDeletions held;
        model_.undoDeletion();
        ASSERT_TRUE(held.waitUntilHeld());
        EXPECT_TRUE(waitFor([&] { return model_.deletionProgress()->handled == 1; }));
        held.release();
        ASSERT_TRUE(waitFor([&] { return !model_.isDeleting(); }));
    }
    EXPECT_EQ(model_.entries(), entries_);
    EXPECT_EQ(model_.statusMessage(), QString("Suppression annulée · 2 élément(s) restauré(s)."));
    EXPECT_FALSE(model_.undoable());
    EXPECT_EQ(listings_.invalidated, (std::vector<FilePath>{root_, root_}));
}

TEST_F(FolderNavigatorDeletionTest, AFolderVisitedWhileABatchRunsKeepsItsOwnListAndGetsNoUndo) {
    model_.open(root_);
    listings_.send(entries_, 4, true);
    const FilePath other = temp_.makeFolder("other");
    testing::HeldDeletions held;
    model_.deleteSelected({entries_[0].url}, false);
    ASSERT_TRUE(held.waitUntilHeld());
    // The batch goes on when the user leaves: it is neither cancelled nor tied to the folder on
    // display.
    model_.open(other);
    const std::vector<Entry> otherEntries{file(other.appending("x").bytes())};
    listings_.send(otherEntries, 1, true);
    // Leaves the list empty just before the release, so what follows comes from the end of the
    // batch.
    listings_.invalidated.clear();
    held.release();
    ASSERT_TRUE(waitFor([&] { return !model_.isDeleting(); }));
    EXPECT_FALSE(exists(entries_[0].url));
    // The batch's result belongs to the folder it started in, so it must not alter the entries of
    // the one shown now. The message still appears, but undo is not offered for a folder already
    // left.
    EXPECT_EQ(model_.entries(), otherEntries);
    EXPECT_TRUE(model_.statusMessage()->endsWith(QStringLiteral(" mis à la corbeille.")));
    EXPECT_FALSE(model_.undoable());
    // The folder of the deletion and the one listed meanwhile are both listed afresh next time.
    EXPECT_EQ(listings_.invalidated, (std::vector<FilePath>{root_, other}));
}

TEST_F(FolderNavigatorDeletionTest, ADeletionThatRemovesNothingKeepsTheEarlierUndo) {
    model_.open(root_);
    listings_.send(entries_, 4, true);
    model_.deleteSelected({entries_[0].url}, false);
    ASSERT_TRUE(model_.undoable());
    // Removed behind the model's back. It is still listed, so the request is accepted and then
    // fails on disk.
    ASSERT_EQ(::unlink(entries_[1].url.c_str()), 0);
    model_.deleteSelected({entries_[1].url}, true);
    EXPECT_EQ(model_.statusMessage(), QString("0 supprimé(s) définitivement, 1 en échec."));
    // A batch with no success has nothing to record, so the record for "a" stays and can still be
    // used below.
    ASSERT_TRUE(model_.undoable());
    model_.undoDeletion();
    EXPECT_TRUE(exists(entries_[0].url));
    EXPECT_EQ(model_.statusMessage(), QString("Suppression annulée · 1 élément(s) restauré(s)."));
}

// The same, with the core's own listing and caches on a real tree.
class FolderNavigatorDiskTest : public testing::HomeTrashTest {
protected:
    void SetUp() override {
        HomeTrashTest::SetUp();
        // The cache belongs to the process, not to the model, so listings from an earlier test
        // could otherwise answer this one.
        FileScanner::clearCache();
        root_ = temp_.makeFolder("root");
        // The sizes are far apart so that largest-first order is clear: a holds 68 KiB, b 8 KiB,
        // top 1 KiB and empty nothing, which gives the order a, b, top, empty.
        temp_.writeFile("root/a/big", 64 * 1024, 'a');
        temp_.writeFile("root/a/small", 4 * 1024, 's');
        temp_.writeFile("root/b/file", 8 * 1024, 'b');
        temp_.writeFile("root/top", 1024, 't');
        temp_.makeFolder("root/empty");
    }
    void TearDown() override {
        // Also done here because a failed assertion leaves the test early, and the seam's
        // callbacks refer to locals that no longer exist by then.
        FileScanner::testing::setCompletionSeam(nullptr);
        FileScanner::clearCache();
        HomeTrashTest::TearDown();
    }
    // Works right after a move because the move itself sets the state to scanning, so the loaded
    // state of the previous folder cannot satisfy it.
    bool loaded() {
        return processEventsUntil([&] { return model_.state() == State::loaded(); });
    }
    // Returns null when the name is not listed. The pointer leads into the model's own list, so a
    // value needed after the list changes has to be copied first.
    const Entry* child(const std::string& name) const {
        for (const Entry& entry : model_.entries()) {
            if (entry.name == name) return &entry;
        }
        return nullptr;
    }

    FilePath root_;
    FolderNavigatorViewModel model_;
};

TEST_F(FolderNavigatorDiskTest, GoingBackShowsTheListingFromTheCacheAtOnce) {
    model_.open(root_);
    ASSERT_TRUE(loaded());
    // A copy, as the model's list is about to be replaced and is compared with this one later.
    const std::vector<Entry> rootListing = model_.entries();
    ASSERT_EQ(names(rootListing), (std::vector<std::string>{"a", "b", "top", "empty"}));
    model_.activate(*child("a"));
    ASSERT_TRUE(loaded());
    EXPECT_EQ(names(model_.entries()), (std::vector<std::string>{"big", "small"}));

    QSignalSpy totals(&model_, &FolderNavigatorViewModel::scanTotalChanged);
    model_.goBack();
    ASSERT_TRUE(loaded());
    EXPECT_EQ(model_.entries(), rootListing);
    EXPECT_EQ(totals.count(), 2);  // reset to 0, then the whole cached listing in one snapshot

    model_.activate(*child("empty"));
    ASSERT_TRUE(loaded());
    EXPECT_TRUE(model_.entries().empty());
    EXPECT_EQ(model_.scanFraction(), 0);
}

TEST_F(FolderNavigatorDiskTest, ParentsKeepTheirOldSizesUntilRefreshed) {
    model_.open(root_);
    ASSERT_TRUE(loaded());
    const int64_t before = child("a")->sizeBytes;
    model_.activate(*child("a"));
    ASSERT_TRUE(loaded());
    // Read before the deletion, which removes the entry from the list.
    const int64_t bigSize = child("big")->sizeBytes;
    model_.deleteSelected({child("big")->url}, true);
    model_.goBack();
    ASSERT_TRUE(loaded());
    // Deleting in "a" drops the listing of "a" but not the root's, which still holds the old sum.
    // After the refresh below, the size is exactly that sum less the deleted file.
    EXPECT_EQ(child("a")->sizeBytes, before);
    model_.refreshCurrent();
    ASSERT_TRUE(loaded());
    EXPECT_EQ(child("a")->sizeBytes, before - bigSize);
    // And "a" itself is listed afresh, without the deleted file.
    model_.activate(*child("a"));
    ASSERT_TRUE(loaded());
    EXPECT_EQ(names(model_.entries()), (std::vector<std::string>{"small"}));
}

TEST_F(FolderNavigatorDiskTest, AChildDeletedWhileTheListingRunsNeverComesBack) {
    // The listing publishes its children one at a time, waiting before the second one until the
    // test has deleted the first.
    std::mutex mutex;
    std::condition_variable released;
    bool go = false;
    int published = 0;
    auto seam = std::make_shared<FileScanner::testing::CompletionSeam>();
    // Fixes the publishing order by name, so "a" is reliably the first child and the one the test
    // can delete.
    seam->order = [](std::vector<Entry>& held) {
        std::sort(held.begin(), held.end(), [](const Entry& x, const Entry& y) { return x.name < y.name; });
    };
    seam->beforeEach = [&](const Entry&) {
        std::unique_lock lock(mutex);
        // The counter is read before it is raised: the first child sees 0 and passes, the second
        // sees 1 and waits, later ones pass. The predicate on "go" covers spurious wake-ups and a
        // release that comes before the wait.
        if (published++ == 1) released.wait(lock, [&] { return go; });
    };
    FileScanner::testing::setCompletionSeam(seam);

    model_.open(root_);
    ASSERT_TRUE(processEventsUntil([&] { return !model_.entries().empty(); }));
    ASSERT_EQ(names(model_.entries()), (std::vector<std::string>{"a"}));
    // The scan has already reported "a" and is now waiting, so its later snapshots still include
    // the deleted folder.
    model_.deleteSelected({child("a")->url}, false);
    {
        // The flag is set under the same mutex the scanner thread waits with, so the change cannot
        // slip between its check and its sleep.
        std::lock_guard lock(mutex);
        go = true;
    }
    released.notify_all();
    ASSERT_TRUE(loaded());
    // Taken out before the visits below, which should run without the seam.
    FileScanner::testing::setCompletionSeam(nullptr);
    // Back in size order, not in the order of publication, and without "a" although the scan had
    // counted it.
    EXPECT_EQ(names(model_.entries()), (std::vector<std::string>{"b", "top", "empty"}));

    // A later visit lists the folder as it is now.
    model_.activate(*child("b"));
    ASSERT_TRUE(loaded());
    model_.goBack();
    ASSERT_TRUE(loaded());
    EXPECT_EQ(names(model_.entries()), (std::vector<std::string>{"b", "top", "empty"}));
}

// Listed, then changed on disk: a file put where a folder was, another file under a listed file's
// name, and the folder shown turned into a link to another tree. Only the unchanged item goes.
TEST_F(FolderNavigatorDiskTest, ItemsReplacedSinceTheListingAreLeftAloneAndCountedAsFailures) {
    model_.open(root_);
    ASSERT_TRUE(loaded());
    // Copied before the disk changes: the paths requested below come from this older view.
    const std::vector<Entry> listed = model_.entries();
    std::filesystem::remove_all(root_.appending("b").c_str());
    temp_.writeFile("root/b", "un fichier à la place du dossier");
    // Made beside it, then renamed over it: the new file cannot take the old one's inode.
    temp_.writeFile("root/top.new", 1024, 'n');
    ASSERT_EQ(::rename(root_.appending("top.new").c_str(), root_.appending("top").c_str()), 0);
    std::unordered_set<FilePath> urls;
    for (const Entry& entry : listed) urls.insert(entry.url);
    // Kept out of the request because the second half needs it. That leaves b, top and empty, of
    // which the last is unchanged, hence 1 moved and 2 failed.
    urls.erase(root_.appending("a"));
    model_.deleteSelected(urls, false);
    EXPECT_EQ(model_.statusMessage()->toStdString(), "1 mis à la corbeille, 2 en échec.");
    EXPECT_FALSE(exists(root_.appending("empty")));
    EXPECT_EQ(contents(root_.appending("b")), "un fichier à la place du dossier");
    // The new file has the same name and length as the listed one, so neither can be what tells
    // them apart.
    EXPECT_TRUE(contents(root_.appending("top")) == std::string(1024, 'n'));

    model_.activate(*child("a"));
    ASSERT_TRUE(loaded());
    // A copy, so that its path can still be used after the folder is renamed.
    const Entry big = *child("big");
    ASSERT_EQ(::rename(root_.appending("a").c_str(), root_.appending("a-before").c_str()), 0);
    temp_.writeFile("elsewhere/big", 64 * 1024, 'e');
    // The listed path root/a/big now leads through the link to elsewhere/big, a file of the same
    // name and size. Deleting by path alone would remove that one.
    temp_.makeSymlink("root/a", temp_.path().appending("elsewhere").bytes());
    model_.deleteSelected({big.url}, true);
    EXPECT_EQ(model_.statusMessage()->toStdString(), "0 supprimé(s) définitivement, 1 en échec.");
    // Compared inside EXPECT_TRUE so that a failure does not print 64 KiB of text.
    EXPECT_TRUE(contents(temp_.path().appending("elsewhere/big")) == std::string(64 * 1024, 'e'));
}

}  // namespace
}  // namespace quillmere
