/*
 * Exercises LargeFilesViewModel: walking a folder for its largest files, filtering, changing the
 * count, deleting and undoing, also while a walk or an earlier deletion is still running. Most
 * tests script the walk: send pushes a snapshot, finishWalk ends the stream, and both deliver
 * pending events so that the model has reacted before the checks. Deletions act on real files in a
 * temporary folder. HeldDeletions stops a batch partway, so that a test can act while it runs and
 * then release it. A few tests use the real walk instead, over a tree they write first.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Platform/Platform.h"
#include "app/RecentFolders.h"
#include "app/Settings.h"
#include "app/Tools/LargeFiles/LargeFilesViewModel.h"
#include "core/SizeFormatter.h"
#include "tests/app/support/HeldDeletions.h"
#include "tests/app/support/ToolTestSupport.h"

namespace quillmere {
namespace {

using testing::contents;
using testing::deliverPending;
using testing::exists;
using testing::waitFor;
using Progress = FileScanner::ScanProgress;
using Scans = testing::ScriptedSource<Progress, const FilePath&, int64_t>;

// The model's signals, counted.
struct Spies {
    // The spies count from their construction on, so a test makes this after the steps whose
    // signals it does not want to count.
    explicit Spies(LargeFilesViewModel& model)
        : state(&model, &LargeFilesViewModel::stateChanged),
          entries(&model, &LargeFilesViewModel::entriesChanged),
          completed(&model, &LargeFilesViewModel::scanCompletedChanged),
          discovering(&model, &LargeFilesViewModel::isDiscoveringChanged),
          message(&model, &LargeFilesViewModel::statusMessageChanged),
          undoable(&model, &LargeFilesViewModel::undoableChanged),
          search(&model, &LargeFilesViewModel::searchTextChanged),
          limit(&model, &LargeFilesViewModel::limitChanged),
          deletion(&model, &LargeFilesViewModel::deletionProgressChanged) {}
    QSignalSpy state, entries, completed, discovering, message, undoable, search, limit, deletion;
};

class LargeFilesViewModelTest : public testing::ToolTest {
protected:
    // A model over scripted walks; made after SetUp, so it reads the fixture's empty settings.
    LargeFilesViewModel& model() {
        // Made on first use and again after model_.reset(), so a test can change the settings and
        // then get a model that reads them.
        if (!model_) {
            model_ = std::make_unique<LargeFilesViewModel>();
            model_->setStreamSource(scans_.source());
        }
        return *model_;
    }

    // An entry of a file that exists on disk (so deletions really happen); `size` is the listed one.
    Entry file(const std::string& relative, int64_t size) {
        // The content is short whatever `size` says. The model goes by the listed size, so totals
        // and messages can be checked exactly.
        const FilePath path = temp_.writeFile("root/" + relative, "bytes of " + relative);
        return Entry{path, path.lastComponent(), size, false, std::nullopt};
    }
    // Nothing needs to exist at this path, as long as the test does not delete it.
    static Entry listed(const char* path, int64_t size) {
        return Entry{FilePath(path), FilePath(path).lastComponent(), size, false, std::nullopt};
    }

    void send(std::vector<Entry> entries, int64_t completed, bool discovering = true) {
        // `completed` fills both counters. The list is sent whole each time, since a snapshot
        // replaces the one before and does not add to it.
        scans_.last().push(Progress{std::move(entries), completed, completed, discovering});
        deliverPending();
    }
    void finishWalk() {
        scans_.last().finish();
        deliverPending();
    }

    FilePath root() const { return temp_.path().appending("root"); }
    void TearDown() override {
        // The model goes first, while the fixture's settings and folders still stand.
        model_.reset();
        ToolTest::TearDown();
    }

    Scans scans_;
    // Declared after scans_, so it is destroyed before the source it reads from.
    std::unique_ptr<LargeFilesViewModel> model_;
};

TEST_F(LargeFilesViewModelTest, StartsIdleWithTheStoredCountAsStored) {
    EXPECT_EQ(model().state(), ToolState::idle());
    EXPECT_TRUE(model().entries().empty());
    EXPECT_EQ(model().limit(), 100);
    EXPECT_EQ(std::vector<int64_t>(LargeFilesViewModel::limitOptions().begin(),
                                   LargeFilesViewModel::limitOptions().end()),
              (std::vector<int64_t>{50, 100, 250, 500}));

    // Not an offered count, and far more than any list: used unchanged.
    for (const int64_t stored : {int64_t(7), int64_t(1) << 60}) {
        // The count is read when a model is made, hence a new model for each stored value.
        Settings::setLargeFilesLimit(stored);
        EXPECT_EQ(LargeFilesViewModel().limit(), stored);
    }
}

TEST_F(LargeFilesViewModelTest, AWalkPublishesOnlyChangesAndEndsLoaded) {
    temp_.makeFolder("root");
    Spies spies(model());
    model().open(root());
    ASSERT_EQ(scans_.count(), 1u);
    EXPECT_EQ(std::get<0>(scans_.calls()[0].arguments), root());
    EXPECT_EQ(std::get<1>(scans_.calls()[0].arguments), 100);
    EXPECT_EQ(model().state(), ToolState::scanning());
    EXPECT_TRUE(model().isDiscovering());
    // Opening puts the folder at the front of the recent ones, in its standardized form.
    EXPECT_EQ(RecentFolders::shared().urls().front(), root().standardized());

    const std::vector<Entry> top{listed("/r/big", 30), listed("/r/small", 10)};
    send(top, 40);
    EXPECT_EQ(model().entries(), top);
    EXPECT_EQ(model().scanCompleted(), 40);
    // A baseline instead of a fixed number: how often the list was published up to here does not
    // matter.
    const int entriesSignals = spies.entries.count();

    send(top, 80);  // the same list: no new publication of the entries
    EXPECT_EQ(spies.entries.count(), entriesSignals);
    EXPECT_EQ(model().scanCompleted(), 80);

    // The end of discovery is not the end of the walk: the state stays scanning until the stream
    // finishes.
    send(top, 90, false);
    EXPECT_FALSE(model().isDiscovering());
    EXPECT_EQ(model().state(), ToolState::scanning());
    finishWalk();
    EXPECT_EQ(model().state(), ToolState::loaded());
    EXPECT_EQ(model().totalSize(), 40);
    // Walking touches neither the filter, the count nor the message, so their signals stay at
    // zero.
    EXPECT_EQ(spies.search.count() + spies.limit.count() + spies.message.count(), 0);
}

TEST_F(LargeFilesViewModelTest, PickerErrorsKeepTheOpenFolderAndCancellingChangesNothing) {
    model().open(root());
    send({listed("/r/a", 5)}, 1, false);
    finishWalk();

    // An error text without a folder goes into the state, and the list already loaded stays.
    model().handleImport(FolderChoice{{}, QStringLiteral("disque absent")});
    EXPECT_EQ(model().state(), ToolState::error(QStringLiteral("Sélection impossible : disque absent")));
    EXPECT_EQ(model().entries().size(), 1u);
    // With neither a folder nor an error text, the state gets a message of its own.
    model().handleImport(FolderChoice{});
    EXPECT_EQ(model().state(), ToolState::error(QStringLiteral("Aucun dossier sélectionné.")));

    // Another count walks the folder opened before.
    model().setLimit(250);
    ASSERT_EQ(scans_.count(), 2u);
    EXPECT_EQ(std::get<0>(scans_.calls()[1].arguments), root());
    EXPECT_EQ(std::get<1>(scans_.calls()[1].arguments), 250);
    EXPECT_EQ(model().state(), ToolState::scanning());
}

TEST_F(LargeFilesViewModelTest, TheCountIsSavedOnlyWhenItChangesAndRestartsAnOpenWalk) {
    // `saved` tells whether the count has to reach the settings, and `walks` how many streams are
    // started in all: open makes one, a different count one more, and without a folder there is
    // nothing to walk.
    struct Case {
        const char* name;
        bool folderOpen;
        int64_t chosen;
        bool saved;
        std::size_t walks;
    };
    for (const Case& c :
         {Case{"same count", true, 100, false, 1}, Case{"another, folder open", true, 50, true, 2},
          Case{"another, no folder", false, 500, true, 0}}) {
        SCOPED_TRACE(c.name);
        // Empty settings bring the count back to 100 for each row. The old model goes before its
        // source is replaced, and model() then makes a new one over the fresh script.
        Settings::store().clear();
        model_.reset();
        scans_ = Scans();
        QSignalSpy limit(&model(), &LargeFilesViewModel::limitChanged);
        if (c.folderOpen) model().open(root());
        model().setLimit(c.chosen);
        // The key itself is looked for, since the model reports 100 even with nothing stored.
        EXPECT_EQ(Settings::store().contains(QLatin1String(Settings::largeFilesLimitKey)), c.saved);
        EXPECT_EQ(limit.count(), c.saved ? 1 : 0);
        EXPECT_EQ(scans_.count(), c.walks);
        EXPECT_EQ(model().limit(), c.chosen);
        if (c.saved) {
            EXPECT_EQ(Settings::largeFilesLimit(), c.chosen);
        }
    }
}

TEST_F(LargeFilesViewModelTest, AChangeWhileWalkingDropsTheOldWalksSnapshots) {
    model().open(root());
    send({listed("/r/old", 5)}, 3);
    model().setLimit(50);
    ASSERT_EQ(scans_.count(), 2u);
    // A cancelled stream refuses a push and returns false, so the late list does not reach the
    // model. The new walk starts with an empty list and a count of 0.
    EXPECT_TRUE(scans_[0].cancelled());
    EXPECT_FALSE(scans_[0].push(Progress{{listed("/r/late", 9)}, 9, 9, false}));
    deliverPending();
    EXPECT_TRUE(model().entries().empty());
    EXPECT_EQ(model().scanCompleted(), 0);
    EXPECT_EQ(model().state(), ToolState::scanning());
    send({listed("/r/new", 7)}, 2);
    EXPECT_EQ(model().entries(), (std::vector<Entry>{listed("/r/new", 7)}));
}

TEST_F(LargeFilesViewModelTest, StoppingKeepsThePartialListAndDoesNothingWhenNotWalking) {
    // Nothing has been opened, so the state stays idle instead of turning to loaded.
    model().cancelScan();
    EXPECT_EQ(model().state(), ToolState::idle());

    model().open(root());
    send({listed("/r/a", 5)}, 12);
    // Made once the walk is running, so the one state change counted below is the step from
    // scanning to loaded; the second cancel adds none.
    Spies spies(model());
    model().cancelScan();
    EXPECT_TRUE(scans_.last().cancelled());
    EXPECT_EQ(model().state(), ToolState::loaded());
    EXPECT_FALSE(model().isDiscovering());
    EXPECT_EQ(model().entries().size(), 1u);
    EXPECT_EQ(model().scanCompleted(), 12);
    model().cancelScan();
    EXPECT_EQ(spies.state.count(), 1);
}

TEST_F(LargeFilesViewModelTest, TheFilterMatchesPathsWhateverTheirCaseAndHidesNothingFromTheTotal) {
    model().open(root());
    send({listed("/r/Photos/ete.jpg", 30), listed("/r/mon film.mkv", 20), listed("/r/notes.txt", 10)}, 3,
         false);
    finishWalk();
    struct Case {
        const char* search;
        std::vector<std::string> shown;
    };
    // The whole path is matched, which is how PHOTOS finds ete.jpg by its folder. Spaces are kept,
    // not trimmed: both "n " and a lone space find mon film.mkv, the one path with a space in it.
    for (const Case& c : {Case{"", {"ete.jpg", "mon film.mkv", "notes.txt"}}, Case{"PHOTOS", {"ete.jpg"}},
                          Case{"n ", {"mon film.mkv"}}, Case{" ", {"mon film.mkv"}}, Case{"zzz", {}}}) {
        SCOPED_TRACE(c.search);
        model().setSearchText(QString::fromUtf8(c.search));
        std::vector<std::string> names;
        for (const Entry& entry : model().filteredEntries()) names.push_back(entry.name);
        EXPECT_EQ(names, c.shown);
        EXPECT_EQ(model().totalSize(), 60);
    }
    QSignalSpy search(&model(), &LargeFilesViewModel::searchTextChanged);
    // The last row left zzz as the search text, and setting the same text again sends no signal.
    model().setSearchText(QStringLiteral("zzz"));
    EXPECT_EQ(search.count(), 0);
}

TEST_F(LargeFilesViewModelTest, DeletingUnlistedPathsChangesNothing) {
    model().open(root());
    send({file("a", 5)}, 1, false);
    finishWalk();
    // This file exists but is in no snapshot: the model deletes what it has listed, not whatever
    // path it is given.
    const FilePath stranger = temp_.writeFile("elsewhere", "keep");
    Spies spies(model());
    model().deleteSelected({stranger}, false);
    EXPECT_TRUE(exists(stranger));
    EXPECT_EQ(model().entries().size(), 1u);
    EXPECT_FALSE(model().statusMessage());
    EXPECT_EQ(spies.entries.count() + spies.message.count() + spies.undoable.count(), 0);
}

TEST_F(LargeFilesViewModelTest, UndoBringsTrashedFilesBackAndAPartialRestoreStillClearsIt) {
    model().open(root());
    const Entry a = file("a", 30), b = file("b", 20), c = file("c", 10);
    send({a, b, c}, 3, false);
    finishWalk();

    Spies spies(model());
    model().deleteSelected({a.url, b.url}, false);
    EXPECT_FALSE(exists(a.url));
    EXPECT_EQ(model().entries(), (std::vector<Entry>{c}));
    ASSERT_TRUE(model().undoable());
    ASSERT_TRUE(model().statusMessage());
    EXPECT_TRUE(model().statusMessage()->contains(QStringLiteral("mis à la corbeille")));

    // One of the two leaves the Trash behind our back: only the other can come back.
    const FilePath bInTrash = model().undoable()->trashed[1].inTrash;
    // The record at index 1 belongs to b, after a. Removing its file makes the restore of b fail
    // while that of a succeeds.
    ASSERT_EQ(std::remove(bInTrash.c_str()), 0);
    model().undoDeletion();
    EXPECT_TRUE(exists(a.url));
    EXPECT_EQ(model().entries(), (std::vector<Entry>{a, c}));
    // The undo is spent even though one restore failed; it cannot be tried again for b.
    EXPECT_FALSE(model().undoable());
    EXPECT_EQ(*model().statusMessage(), QStringLiteral("Restauration partielle : 1 en échec."));
    EXPECT_EQ(spies.undoable.count(), 2);
    model().undoDeletion();  // nothing left to undo
    EXPECT_EQ(spies.undoable.count(), 2);
}

TEST_F(LargeFilesViewModelTest, ANewWalkForgetsTheUndoButOpeningAFolderAlsoDropsTheMessage) {
    model().open(root());
    send({file("a", 30), file("b", 20)}, 2, false);
    finishWalk();
    model().deleteSelected({model().entries()[0].url}, false);
    ASSERT_TRUE(model().undoable());

    QSignalSpy undoable(&model(), &LargeFilesViewModel::undoableChanged);
    // A new count starts a walk, which drops the undo while the message about the deletion stays
    // on show.
    model().setLimit(500);
    EXPECT_FALSE(model().undoable());
    EXPECT_EQ(undoable.count(), 1);
    EXPECT_TRUE(model().statusMessage());

    model().open(root());
    EXPECT_FALSE(model().statusMessage());
    EXPECT_EQ(undoable.count(), 2);  // none over none still notifies
}

TEST_F(LargeFilesViewModelTest, FilesTrashedDuringAWalkStayOutOfItsLaterSnapshotsUntilRestored) {
    model().open(root());
    const Entry a = file("a", 30), b = file("b", 20), c = file("c", 10);
    send({a, b}, 2);
    model().deleteSelected({a.url}, false);
    EXPECT_EQ(model().entries(), (std::vector<Entry>{b}));

    // The walk still reports a, which it had listed before the deletion; the model leaves it out
    // and takes in c.
    send({a, b, c}, 3);
    EXPECT_EQ(model().entries(), (std::vector<Entry>{b, c}));
    EXPECT_TRUE(model().undoable());

    // Restoring puts a back in the list at once, without waiting for a snapshot, and later
    // snapshots may hold it again.
    model().undoDeletion();
    EXPECT_EQ(model().entries(), (std::vector<Entry>{a, b, c}));
    send({a, b, c}, 4, false);
    finishWalk();
    EXPECT_EQ(model().entries(), (std::vector<Entry>{a, b, c}));

    // Deleted for good during a second walk: gone from its final list too; a third walk starts clean.
    model().setLimit(50);
    send({a, b, c}, 3);
    model().deleteSelected({c.url}, true);
    send({a, b, c}, 3, false);
    finishWalk();
    EXPECT_EQ(model().entries(), (std::vector<Entry>{a, b}));
    // The file c is still gone from disk, but the script lists it: the new walk does not inherit
    // what the second one kept out.
    model().setLimit(100);
    send({a, b, c}, 3);
    EXPECT_EQ(model().entries().size(), 3u);
}

TEST_F(LargeFilesViewModelTest, DestroyingTheModelStopsItsWalk) {
    model().open(root());
    send({listed("/r/a", 5)}, 1);
    // Holding a share of the stream keeps it alive, so it can be questioned once the model is
    // gone.
    const std::shared_ptr<testing::ScriptedStream<Progress>> held = scans_.calls()[0].stream;
    model_.reset();
    EXPECT_TRUE(held->cancelled());
    EXPECT_FALSE(held->push(Progress{}));
    deliverPending();
}

// The real core over a real tree, and a real round trip through the Trash.
TEST_F(LargeFilesViewModelTest, WalksARealTreeAndTrashesAndRestoresForReal) {
    temp_.writeFile("root/big.bin", 200000, 'x');
    temp_.writeFile("root/sub/medium.bin", 50000, 'y');
    temp_.writeFile("root/sub/small.bin", 10, 'z');
    LargeFilesViewModel real;
    // Two of the three files fit, so small.bin drops out of the list, while the walk still counts
    // all three as scanned.
    real.setLimit(2);
    real.open(root());
    ASSERT_TRUE(QTest::qWaitFor([&] { return real.state().isLoaded(); }, 20000));
    ASSERT_EQ(real.entries().size(), 2u);
    EXPECT_EQ(real.entries()[0].name, "big.bin");
    EXPECT_EQ(real.entries()[1].name, "medium.bin");
    EXPECT_EQ(real.scanCompleted(), 3);

    const Entry big = real.entries()[0];
    real.deleteSelected({big.url}, false);
    EXPECT_FALSE(exists(big.url));
    real.undoDeletion();
    EXPECT_TRUE(exists(big.url));
    EXPECT_EQ(real.entries()[0], big);
    EXPECT_EQ(*real.statusMessage(), QStringLiteral("Suppression annulée · 1 élément(s) restauré(s)."));

    // A count far beyond any tree reserves nothing for itself: the walk just lists every file.
    real.setLimit(int64_t(1) << 60);
    // Changing the count puts the state back to scanning before setLimit returns, so this waits
    // for the second walk and is not satisfied by the first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return real.state().isLoaded(); }, 20000));
    EXPECT_EQ(real.entries().size(), 3u);
}

// What a deletion leaves, by name, to compare a deletion that ran on with one that ended at once.
struct Aftermath {
    std::vector<std::string> listed;
    std::optional<QString> message;
    std::vector<std::string> undoable;
    std::size_t trashed = 0;

    explicit Aftermath(const LargeFilesViewModel& model) : message(model.statusMessage()) {
        // Names instead of whole entries, because the two runs use different folders and their
        // paths could not be equal.
        for (const Entry& entry : model.entries()) listed.push_back(entry.name);
        // Without an undo the names stay empty and trashed stays 0, so two such results can still
        // be compared.
        if (!model.undoable()) return;
        for (const Entry& entry : model.undoable()->entries) undoable.push_back(entry.name);
        trashed = model.undoable()->trashed.size();
    }
    friend bool operator==(const Aftermath&, const Aftermath&) = default;
};

TEST_F(LargeFilesViewModelTest, ATrashThatRunsOnShowsItsProgressAndEndsAsOneThatEndedAtOnce) {
    // The same deletion once at once, then over an identical list while it runs on.
    const auto trashTwoOfThree = [&](const std::string& folder, bool heldHalfway) {
        const Entry a = file(folder + "/a", 30), b = file(folder + "/b", 20), c = file(folder + "/c", 10);
        model().open(root().appending(folder));
        send({a, b, c}, 3, false);
        finishWalk();
        std::optional<testing::HeldDeletions> held;
        // Set up before the deletion starts, so that the batch stops after the first of its two
        // files and can be observed running.
        if (heldHalfway) held.emplace(1);
        Spies spies(model());
        model().deleteSelected({a.url, b.url}, false);
        if (held) {
            EXPECT_TRUE(model().isDeleting());
            EXPECT_TRUE(held->waitUntilHeld());
            // That the batch is held does not prove the model has heard of its progress yet, so
            // the count is waited for.
            EXPECT_TRUE(waitFor([&] { return model().deletionProgress()->handled == 1; }));
            EXPECT_EQ(*model().deletionProgress(),
                      (DeletionBatch::Progress{DeletionBatch::Kind::trash, 1, 2}));
            EXPECT_GE(spies.deletion.count(), 1);
            // Nothing else is taken meanwhile, and the list stays as it is.
            model().deleteSelected({c.url}, true);
            EXPECT_EQ(model().entries(), (std::vector<Entry>{a, b, c}));
            EXPECT_FALSE(model().statusMessage());
            held->release();
            EXPECT_TRUE(waitFor([&] { return !model().isDeleting(); }));
        }
        EXPECT_FALSE(model().deletionProgress());
        // The refused deletion named c. Finding it here, after the batch has ended, shows that the
        // request was dropped and not queued.
        EXPECT_TRUE(exists(c.url));
        EXPECT_FALSE(exists(a.url) || exists(b.url));
        return Aftermath(model());
    };
    const Aftermath atOnce = trashTwoOfThree("first", false);
    EXPECT_EQ(atOnce.listed, (std::vector<std::string>{"c"}));
    EXPECT_EQ(atOnce.trashed, 2u);
    EXPECT_EQ(trashTwoOfThree("second", true), atOnce);
}

TEST_F(LargeFilesViewModelTest, ABatchThatRunsOnAppliesToTheListAsTheWalkHasMadeItSince) {
    model().open(root());
    const Entry a = file("a", 30), b = file("b", 20), c = file("c", 10), d = file("d", 40);
    // The stream is left unfinished: the walk has to be running while the batch is.
    send({a, b, c}, 3);
    {
        // The block ends this hold before another one is set up for the undo.
        testing::HeldDeletions held;
        model().deleteSelected({a.url, c.url}, false);
        ASSERT_TRUE(held.waitUntilHeld());
        send({d, a, b, c}, 4);  // the walk goes on meanwhile
        EXPECT_EQ(model().entries(), (std::vector<Entry>{d, a, b, c}));
        held.release();
        ASSERT_TRUE(waitFor([&] { return !model().isDeleting(); }));
    }
    // The removal applies to the current list, not to the one the batch started from: d arrived
    // meanwhile and stays, while a and c go.
    EXPECT_EQ(model().entries(), (std::vector<Entry>{d, b}));
    ASSERT_TRUE(model().undoable());
    EXPECT_EQ(model().undoable()->entries, (std::vector<Entry>{a, c}));
    // Its later snapshots keep them out, until they are back.
    send({d, a, b, c}, 4, false);
    EXPECT_EQ(model().entries(), (std::vector<Entry>{d, b}));

    {
        testing::HeldDeletions held;
        model().undoDeletion();
        ASSERT_TRUE(held.waitUntilHeld());
        EXPECT_TRUE(waitFor([&] { return model().deletionProgress()->handled == 1; }));
        EXPECT_EQ(model().deletionProgress()->kind, DeletionBatch::Kind::restore);
        EXPECT_FALSE(model().undoable());  // used once: gone as its undo starts
        held.release();
        ASSERT_TRUE(waitFor([&] { return !model().isDeleting(); }));
    }
    EXPECT_TRUE(exists(a.url) && exists(c.url));
    // Both files return to their places, which leaves the list in falling size: 40, 30, 20, 10.
    EXPECT_EQ(model().entries(), (std::vector<Entry>{d, a, b, c}));
    EXPECT_EQ(*model().statusMessage(), QStringLiteral("Suppression annulée · 2 élément(s) restauré(s)."));
    EXPECT_FALSE(model().undoable());
    send({d, a, b, c}, 4, false);
    finishWalk();
    EXPECT_EQ(model().entries(), (std::vector<Entry>{d, a, b, c}));
}

TEST_F(LargeFilesViewModelTest, AWalkStartedWhileABatchRunsGetsItsListButNoUndoIntoIt) {
    model().open(root());
    const Entry a = file("a", 30), b = file("b", 20);
    send({a, b}, 2, false);
    finishWalk();
    testing::HeldDeletions held;
    model().deleteSelected({a.url}, false);
    ASSERT_TRUE(held.waitUntilHeld());
    model().setLimit(500);  // a new walk, which may list the file before it goes
    // The new walk reports a while the batch is held. Once released, the batch takes it out of
    // this list too.
    send({a, b}, 2);
    held.release();
    ASSERT_TRUE(waitFor([&] { return !model().isDeleting(); }));
    EXPECT_EQ(model().entries(), (std::vector<Entry>{b}));
    EXPECT_EQ(*model().statusMessage(),
              "1 élément(s) · " + QString::fromStdString(SizeFormatter::string(30)) + " mis à la corbeille.");
    EXPECT_FALSE(model().undoable());  // a new walk drops the undo, as it always does
    // The exclusion also holds for the walk that was running when the batch ended: a repeated
    // snapshot does not bring a back.
    send({a, b}, 2, false);
    EXPECT_EQ(model().entries(), (std::vector<Entry>{b}));
}

TEST_F(LargeFilesViewModelTest, AModelDestroyedWhileItsBatchRunsLetsTheBatchEndAlone) {
    model().open(root());
    const Entry a = file("a", 30), b = file("b", 20);
    send({a, b}, 2, false);
    finishWalk();
    testing::HeldDeletions held;
    model().deleteSelected({a.url, b.url}, false);
    ASSERT_TRUE(held.waitUntilHeld());
    model_.reset();
    held.release();
    // Without a model there is no state to wait on, so the batches themselves are waited for
    // before the disk is checked.
    DeletionBatch::waitForAll();
    deliverPending();
    EXPECT_FALSE(exists(a.url) || exists(b.url));
    // Trash/files holds the trashed items themselves, so two entries mean that both went to the
    // Trash and were not erased.
    const auto inTrash = std::filesystem::directory_iterator(data_.appending("Trash/files").c_str());
    EXPECT_EQ(std::distance(std::filesystem::begin(inTrash), std::filesystem::end(inTrash)), 2);
}

TEST_F(LargeFilesViewModelTest, ADeletionThatRemovesNothingKeepsTheEarlierUndo) {
    model().open(root());
    const Entry a = file("a", 30), b = file("b", 20), c = file("c", 10);
    send({a, b, c}, 3, false);
    finishWalk();
    model().deleteSelected({a.url}, false);
    ASSERT_TRUE(model().undoable());
    ASSERT_EQ(::unlink(b.url.c_str()), 0);  // gone behind the list's back: the next deletion fails
    // Both kinds of deletion fail on the missing b, and neither may replace or clear the undo that
    // still holds a.
    for (const bool permanently : {false, true}) {
        model().deleteSelected({b.url}, permanently);
        EXPECT_TRUE(model().statusMessage()->endsWith(QStringLiteral(", 1 en échec."))) << permanently;
        ASSERT_TRUE(model().undoable()) << permanently;
    }
    model().undoDeletion();
    EXPECT_TRUE(exists(a.url));
    EXPECT_EQ(*model().statusMessage(), QStringLiteral("Suppression annulée · 1 élément(s) restauré(s)."));
}

// The real walk, then items put in the place of what it listed: only the unchanged file goes.
TEST_F(LargeFilesViewModelTest, FilesReplacedSinceTheWalkAreLeftAloneAndCountedAsFailures) {
    temp_.writeFile("root/other.bin", 4000, 'o');
    temp_.writeFile("root/folder.bin", 3000, 'f');
    temp_.writeFile("root/sub/linked.bin", 2000, 'l');
    temp_.writeFile("root/kept.bin", 1000, 'k');
    LargeFilesViewModel real;
    real.open(root());
    ASSERT_TRUE(waitFor([&] { return real.state().isLoaded(); }));
    ASSERT_EQ(real.entries().size(), 4u);

    // Another file under the same name, a folder of documents in a file's place, and the folder
    // on the way to a file turned into a link to another tree with a file of that name.
    // (made beside it and renamed over it: the new file cannot take the old one's inode)
    temp_.writeFile("root/other.bin.new", 4000, 'n');
    ASSERT_EQ(::rename(root().appending("other.bin.new").c_str(), root().appending("other.bin").c_str()), 0);
    ASSERT_EQ(::unlink(root().appending("folder.bin").c_str()), 0);
    temp_.writeFile("root/folder.bin/document.txt", "précieux");
    // Same name and same 2000 bytes as the listed file, so neither tells that the path now leads
    // to another one.
    temp_.writeFile("elsewhere/linked.bin", 2000, 'e');
    std::filesystem::remove_all(root().appending("sub").c_str());
    temp_.makeSymlink("root/sub", temp_.path().appending("elsewhere").bytes());

    std::unordered_set<FilePath> all;
    for (const Entry& entry : real.entries()) all.insert(entry.url);
    real.deleteSelected(all, false);
    // Of the four listed files kept.bin is the one unchanged, so 1 is trashed and 3 fail; those
    // three stay in the list.
    EXPECT_EQ(real.statusMessage()->toStdString(), "1 mis à la corbeille, 3 en échec.");
    EXPECT_EQ(real.entries().size(), 3u);
    EXPECT_FALSE(exists(root().appending("kept.bin")));
    EXPECT_TRUE(contents(root().appending("other.bin")) == std::string(4000, 'n'));
    EXPECT_EQ(contents(root().appending("folder.bin/document.txt")), "précieux");
    EXPECT_TRUE(contents(temp_.path().appending("elsewhere/linked.bin")) == std::string(2000, 'e'));
}

}  // namespace
}  // namespace quillmere
