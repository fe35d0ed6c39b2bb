#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/Platform.h"
#include "app/RecentFolders.h"
#include "app/Settings.h"
#include "app/Tools/LargeFiles/LargeFilesViewModel.h"
#include "tests/app/support/ToolTestSupport.h"

namespace quillmere {
namespace {

using testing::deliverPending;
using testing::exists;
using Progress = FileScanner::ScanProgress;
using Scans = testing::ScriptedSource<Progress, const FilePath&, int64_t>;

// The model's signals, counted.
struct Spies {
    explicit Spies(LargeFilesViewModel& model)
        : state(&model, &LargeFilesViewModel::stateChanged),
          entries(&model, &LargeFilesViewModel::entriesChanged),
          completed(&model, &LargeFilesViewModel::scanCompletedChanged),
          discovering(&model, &LargeFilesViewModel::isDiscoveringChanged),
          message(&model, &LargeFilesViewModel::statusMessageChanged),
          undoable(&model, &LargeFilesViewModel::undoableChanged),
          search(&model, &LargeFilesViewModel::searchTextChanged),
          limit(&model, &LargeFilesViewModel::limitChanged) {}
    QSignalSpy state, entries, completed, discovering, message, undoable, search, limit;
};

class LargeFilesViewModelTest : public testing::ToolTest {
protected:
    // A model over scripted walks; made after SetUp, so it reads the fixture's empty settings.
    LargeFilesViewModel& model() {
        if (!model_) {
            model_ = std::make_unique<LargeFilesViewModel>();
            model_->setStreamSource(scans_.source());
        }
        return *model_;
    }

    // An entry of a file that exists on disk (so deletions really happen); `size` is the listed one.
    Entry file(const std::string& relative, int64_t size) {
        const FilePath path = temp_.writeFile("root/" + relative, "bytes of " + relative);
        return Entry{path, path.lastComponent(), size, false, std::nullopt};
    }
    static Entry listed(const char* path, int64_t size) {
        return Entry{FilePath(path), FilePath(path).lastComponent(), size, false, std::nullopt};
    }

    void send(std::vector<Entry> entries, int64_t completed, bool discovering = true) {
        scans_.last().push(Progress{std::move(entries), completed, completed, discovering});
        deliverPending();
    }
    void finishWalk() {
        scans_.last().finish();
        deliverPending();
    }

    FilePath root() const { return temp_.path().appending("root"); }
    void TearDown() override {
        model_.reset();
        ToolTest::TearDown();
    }

    Scans scans_;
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
    EXPECT_EQ(RecentFolders::shared().urls().front(), root().standardized());

    const std::vector<Entry> top{listed("/r/big", 30), listed("/r/small", 10)};
    send(top, 40);
    EXPECT_EQ(model().entries(), top);
    EXPECT_EQ(model().scanCompleted(), 40);
    const int entriesSignals = spies.entries.count();

    send(top, 80);  // the same list: no new publication of the entries
    EXPECT_EQ(spies.entries.count(), entriesSignals);
    EXPECT_EQ(model().scanCompleted(), 80);

    send(top, 90, false);
    EXPECT_FALSE(model().isDiscovering());
    EXPECT_EQ(model().state(), ToolState::scanning());
    finishWalk();
    EXPECT_EQ(model().state(), ToolState::loaded());
    EXPECT_EQ(model().totalSize(), 40);
    EXPECT_EQ(spies.search.count() + spies.limit.count() + spies.message.count(), 0);
}

TEST_F(LargeFilesViewModelTest, PickerErrorsKeepTheOpenFolderAndCancellingChangesNothing) {
    model().open(root());
    send({listed("/r/a", 5)}, 1, false);
    finishWalk();

    model().handleImport(FolderChoice{{}, QStringLiteral("disque absent")});
    EXPECT_EQ(model().state(), ToolState::error(QStringLiteral("Sélection impossible : disque absent")));
    EXPECT_EQ(model().entries().size(), 1u);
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
        Settings::store().clear();
        model_.reset();
        scans_ = Scans();
        QSignalSpy limit(&model(), &LargeFilesViewModel::limitChanged);
        if (c.folderOpen) model().open(root());
        model().setLimit(c.chosen);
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
    model().cancelScan();
    EXPECT_EQ(model().state(), ToolState::idle());

    model().open(root());
    send({listed("/r/a", 5)}, 12);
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
    model().setSearchText(QStringLiteral("zzz"));
    EXPECT_EQ(search.count(), 0);
}

TEST_F(LargeFilesViewModelTest, DeletingUnlistedPathsChangesNothing) {
    model().open(root());
    send({file("a", 5)}, 1, false);
    finishWalk();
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
    ASSERT_EQ(std::remove(bInTrash.c_str()), 0);
    model().undoDeletion();
    EXPECT_TRUE(exists(a.url));
    EXPECT_EQ(model().entries(), (std::vector<Entry>{a, c}));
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

    send({a, b, c}, 3);
    EXPECT_EQ(model().entries(), (std::vector<Entry>{b, c}));
    EXPECT_TRUE(model().undoable());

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
    model().setLimit(100);
    send({a, b, c}, 3);
    EXPECT_EQ(model().entries().size(), 3u);
}

TEST_F(LargeFilesViewModelTest, DestroyingTheModelStopsItsWalk) {
    model().open(root());
    send({listed("/r/a", 5)}, 1);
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return real.state().isLoaded(); }, 20000));
    EXPECT_EQ(real.entries().size(), 3u);
}

}  // namespace
}  // namespace quillmere
