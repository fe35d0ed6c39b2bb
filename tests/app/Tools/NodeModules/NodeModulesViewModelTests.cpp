/*
 * Drives the view model without any widget, from the stored threshold through searches, filtering,
 * deletion and undo. Most tests replace the scanner with a scripted stream: they open a folder,
 * push snapshots by hand, call deliverPending so that the model receives them, then read its
 * state. Ages are judged at a fixed instant through the model's replaceable clock. The last
 * fixture builds its own model with the default scanner and clock, and searches real folders whose
 * modification times it sets.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "app/Platform/Platform.h"
#include "app/RecentFolders.h"
#include "app/Settings.h"
#include "app/Tools/NodeModules/NodeModulesViewModel.h"
#include "tests/app/support/ScriptedStream.h"
#include "tests/app/support/ToolTestSupport.h"

namespace quillmere {
namespace {

using namespace std::chrono;
using testing::deliverPending;
using Progress = FileScanner::ScanProgress;
using Names = std::set<std::string>;

// At namespace scope, so that the clock lambda in makeModel can return it without a capture and
// tests can place dates around it.
const Entry::Date now = Entry::Date(hours(24 * 20000));

// Builds the entry a search would report and creates nothing on disk. A test that deletes the
// folder has to write it first. Passing nullopt makes an undated folder.
Entry folder(const std::string& path, int64_t size, std::optional<Entry::Date> modified) {
    return Entry{FilePath(path), "node_modules", size, true, modified};
}

// Keeps the list order, so comparing two results checks which folders are listed and in what
// order, but not their sizes or dates.
std::vector<std::string> paths(const std::vector<Entry>& entries) {
    std::vector<std::string> result;
    for (const Entry& entry : entries) result.push_back(entry.url.bytes());
    return result;
}

class NodeModulesViewModelTest : public testing::ToolTest {
protected:
    // A model over scripted searches, judging ages at `now`.
    std::unique_ptr<NodeModulesViewModel> makeModel() {
        auto model = std::make_unique<NodeModulesViewModel>();
        // Set before the model is handed out, so that the first open already goes to the scripted
        // stream.
        model->setStreamSource(scans_.source());
        model->setClock([] { return now; });
        return model;
    }

    // Records the arguments of each search and lets a test push to the latest one through last().
    // As a fixture member it outlives the model, which the tests hold in a local variable.
    testing::ScriptedSource<Progress, const Names&, const FilePath&> scans_;
};

TEST_F(NodeModulesViewModelTest, TheThresholdStartsFromTheStoredName) {
    struct Case {
        std::optional<QVariant> stored;
        AgeThreshold expected;
    };
    // Matching is exact. A missing value, a name with the wrong capitals, a displayed label and a
    // number all fall back to one month.
    const std::vector<Case> cases{
        {std::nullopt, AgeThreshold::oneMonth},
        {QVariant(QStringLiteral("SixMonths")), AgeThreshold::oneMonth},
        {QVariant(QStringLiteral("1 mois")), AgeThreshold::oneMonth},
        {QVariant(3), AgeThreshold::oneMonth},
        {QVariant(QStringLiteral("oneWeek")), AgeThreshold::oneWeek},
        {QVariant(QStringLiteral("oneMonth")), AgeThreshold::oneMonth},
        {QVariant(QStringLiteral("threeMonths")), AgeThreshold::threeMonths},
        {QVariant(QStringLiteral("sixMonths")), AgeThreshold::sixMonths},
        {QVariant(QStringLiteral("oneYear")), AgeThreshold::oneYear},
    };
    for (const Case& c : cases) {
        // The first case writes nothing, so the key has to be removed for it to meet a missing
        // setting rather than a leftover one.
        Settings::store().remove(Settings::nodeModulesThresholdKey);
        if (c.stored) Settings::write(Settings::nodeModulesThresholdKey, *c.stored);
        // A new model is built for each case because the stored name is taken as its starting
        // value.
        EXPECT_EQ(NodeModulesViewModel().threshold(), c.expected)
            << c.stored.value_or(QVariant()).toString().toStdString();
    }
}

TEST_F(NodeModulesViewModelTest, EveryChoiceOfThresholdIsWrittenAndNoneRescans) {
    auto model = makeModel();
    QSignalSpy changed(model.get(), &NodeModulesViewModel::thresholdChanged);
    model->setThreshold(AgeThreshold::sixMonths);
    EXPECT_EQ(Settings::nodeModulesThreshold(), "sixMonths");
    EXPECT_EQ(changed.count(), 1);

    // Choosing it again writes again (over anything that came in between), silently.
    Settings::write(Settings::nodeModulesThresholdKey, QStringLiteral("garbage"));
    model->setThreshold(AgeThreshold::sixMonths);
    EXPECT_EQ(Settings::nodeModulesThreshold(), "sixMonths");
    // The signal reports a change of value, not a write, so the repeated choice leaves the count
    // at 1.
    EXPECT_EQ(changed.count(), 1);

    EXPECT_EQ(scans_.count(), 0u) << "no folder, no search";
    EXPECT_TRUE(model->state().isIdle());
}

TEST_F(NodeModulesViewModelTest, AScanGoesFromDiscoveryThroughSizingToTheList) {
    auto model = makeModel();
    const FilePath root = temp_.makeFolder("projets");
    model->open(root);
    // No deliverPending is needed here: open starts the search and switches to the scanning state
    // before it returns.
    ASSERT_EQ(scans_.count(), 1u);
    EXPECT_EQ(std::get<0>(scans_.calls()[0].arguments), Names{"node_modules"});
    EXPECT_EQ(std::get<1>(scans_.calls()[0].arguments), root);
    EXPECT_EQ(RecentFolders::shared().urls().front(), root);
    EXPECT_TRUE(model->state().isScanning());
    EXPECT_TRUE(model->isDiscovering());
    EXPECT_EQ(model->scanTotal(), 0);
    // The total is still 0 at this point, so the fraction has to be defined as 0 instead of being
    // divided out.
    EXPECT_EQ(model->scanFraction(), 0.0);

    QSignalSpy totals(model.get(), &NodeModulesViewModel::scanTotalChanged);
    // A snapshot holds the entries so far, the number measured, the number found, and whether
    // folders are still being discovered. This one reads as 0 measured of 3 found, still
    // discovering.
    scans_.last().push({{}, 0, 3, true});
    deliverPending();
    EXPECT_EQ(model->scanTotal(), 3) << "the folders found so far";
    EXPECT_EQ(model->scanCompleted(), 0);
    EXPECT_EQ(model->scanFraction(), 0.0) << "nothing is measured while discovering";
    EXPECT_TRUE(model->entries().empty());

    const Entry a = folder("/projets/a/node_modules", 300, now);
    const Entry b = folder("/projets/b/node_modules", 200, now);
    const Entry c = folder("/projets/c/node_modules", 100, now);
    scans_.last().push({{a}, 1, 4, false});
    deliverPending();
    EXPECT_FALSE(model->isDiscovering());
    EXPECT_EQ(model->scanTotal(), 4);
    // One folder measured out of four found.
    EXPECT_EQ(model->scanFraction(), 0.25);
    EXPECT_EQ(model->entries(), std::vector<Entry>{a});
    EXPECT_EQ(totals.count(), 2);

    // The found count may also go down, here from 4 to 3. The latest snapshot replaces the earlier
    // figures, and that makes the third change of total after 0 to 3 and 3 to 4.
    scans_.last().push({{a, b, c}, 3, 3, false});
    scans_.last().finish();
    deliverPending();
    EXPECT_TRUE(model->state().isLoaded());
    EXPECT_EQ(model->scanFraction(), 1.0);
    EXPECT_EQ(model->totalSize(), 600);
    EXPECT_EQ(totals.count(), 3);

    // A folder without any node_modules: one empty snapshot, then the end.
    model->open(root);
    // Nothing has been pushed to the new search yet, so it is open itself that drops the three
    // entries and the old total.
    EXPECT_EQ(model->scanTotal(), 0) << "a new search starts from nothing";
    EXPECT_TRUE(model->entries().empty());
    scans_.last().push({{}, 0, 0, false});
    scans_.last().finish();
    deliverPending();
    EXPECT_TRUE(model->state().isLoaded());
    // A finished search with 0 of 0 folders still reports 0, not 1.
    EXPECT_EQ(model->scanFraction(), 0.0);
    EXPECT_TRUE(model->oldEntries().empty());
    EXPECT_EQ(model->oldTotalSize(), 0);
}

TEST_F(NodeModulesViewModelTest, StoppingKeepsWhatWasMeasuredAndAFailedPickKeepsTheList) {
    auto model = makeModel();
    model->open(temp_.makeFolder("projets"));
    const Entry a = folder("/projets/a/node_modules", 300, now);
    scans_.last().push({{a}, 1, 2, false});
    deliverPending();
    // Stopping counts as a normal end: the model becomes loaded with the one folder measured out
    // of two, and the stream is told to cancel.
    model->cancelScan();
    EXPECT_TRUE(model->state().isLoaded());
    EXPECT_FALSE(model->isDiscovering());
    EXPECT_EQ(model->entries(), std::vector<Entry>{a});
    EXPECT_TRUE(scans_.last().cancelled());
    // An empty snapshot that arrives late would wipe the list if the model still listened to the
    // stopped search.
    scans_.last().push({{}, 0, 0, false});
    deliverPending();
    EXPECT_EQ(model->entries(), std::vector<Entry>{a}) << "a stopped search changes nothing more";

    // A choice with an error text reports that text, while one with neither folder nor error below
    // reports that nothing was selected. Both replace the state but keep the entries and start no
    // search.
    model->handleImport(FolderChoice{{}, QStringLiteral("Permission refusée")});
    EXPECT_EQ(model->state(), ToolState::error(QStringLiteral("Sélection impossible : Permission refusée")));
    model->handleImport(FolderChoice{});
    EXPECT_EQ(model->state(), ToolState::error(QStringLiteral("Aucun dossier sélectionné.")));
    EXPECT_EQ(model->entries(), std::vector<Entry>{a});
    EXPECT_EQ(scans_.count(), 1u);
}

TEST_F(NodeModulesViewModelTest, ChangingTheThresholdMidScanOnlyChangesWhatIsOld) {
    auto model = makeModel();
    model->open(temp_.makeFolder("projets"));
    // The ages are chosen to fall between thresholds: 60 days is over one month and under three,
    // 10 days is over one week and under one month.
    const Entry twoMonths = folder("/p/a/node_modules", 300, now - hours(24 * 60));
    const Entry tenDays = folder("/p/b/node_modules", 200, now - hours(24 * 10));
    const Entry undated = folder("/p/c/node_modules", 100, std::nullopt);
    scans_.last().push({{twoMonths, tenDays, undated}, 3, 4, false});
    deliverPending();
    EXPECT_EQ(model->oldEntries(), std::vector<Entry>{twoMonths});

    QSignalSpy states(model.get(), &NodeModulesViewModel::stateChanged);
    QSignalSpy entries(model.get(), &NodeModulesViewModel::entriesChanged);
    // At 7 days both dated folders qualify, 300 + 200 = 500. At 90 days, below, neither does.
    model->setThreshold(AgeThreshold::oneWeek);
    EXPECT_EQ(model->oldEntries(), (std::vector<Entry>{twoMonths, tenDays}))
        << "never the folder without a date";
    EXPECT_EQ(model->oldTotalSize(), 500);
    model->setThreshold(AgeThreshold::threeMonths);
    EXPECT_TRUE(model->oldEntries().empty());
    EXPECT_EQ(model->oldTotalSize(), 0);
    EXPECT_EQ(scans_.count(), 1u) << "the search goes on";
    EXPECT_FALSE(scans_.last().cancelled());
    // The spies were attached after the first snapshot, so these zeros cover both threshold
    // changes: what is old gets recomputed without touching the state or the list.
    EXPECT_EQ(states.count(), 0);
    EXPECT_EQ(entries.count(), 0);

    scans_.last().push({{twoMonths, tenDays, undated}, 4, 4, false});
    scans_.last().finish();
    deliverPending();
    EXPECT_TRUE(model->state().isLoaded());
}

TEST_F(NodeModulesViewModelTest, OldFoldersIgnoreTheFilterAndTakeOneNowPerEvaluation) {
    auto model = makeModel();
    int clockReads = 0;
    // Replaces the fixed clock. The first read returns now, the second now plus one day, the third
    // now plus two.
    model->setClock([&] {
        ++clockReads;
        return now + hours(24) * (clockReads - 1);  // a day later at every read
    });
    model->open(temp_.makeFolder("projets"));
    // Both exactly a month and half a day old at the first read: a clock read per entry would
    // find the second one older than the first.
    const Entry a = folder("/p/a/node_modules", 1000, now - hours(24 * 30) + hours(12));
    const Entry b = folder("/p/b/node_modules", 500, now - hours(24 * 30) + hours(12));
    const Entry recent = folder("/p/c/node_modules", 200, now);
    scans_.last().push({{a, b, recent}, 3, 3, false});
    deliverPending();
    model->setSearchText(QStringLiteral("/P/A"));
    EXPECT_EQ(model->filteredEntries(), std::vector<Entry>{a}) << "the filter ignores capitals";

    EXPECT_TRUE(model->oldEntries().empty()) << "first read: neither is old yet";
    // Delivering the snapshot, setting the filter and reading filteredEntries took no clock
    // reading of their own.
    EXPECT_EQ(clockReads, 1);
    EXPECT_EQ(model->oldEntries(), (std::vector<Entry>{a, b}))
        << "second read, a day on: both, filter or not";
    EXPECT_EQ(clockReads, 2);
    // The total makes its own evaluation with one more read. Both folders are then 31.5 days old
    // and count 1000 + 500, while the recent one, two days old, stays out.
    EXPECT_EQ(model->oldTotalSize(), 1500);
    EXPECT_EQ(clockReads, 3);
}

TEST_F(NodeModulesViewModelTest, FoldersDeletedDuringTheSearchStayOutOfItsLaterSnapshots) {
    auto model = makeModel();
    const FilePath root = temp_.makeFolder("projets");
    // Folders a and b really exist because the test deletes them. Folder c is never deleted, so an
    // entry is enough.
    temp_.writeFile("projets/a/node_modules/index.js", 5000, 'a');
    temp_.writeFile("projets/b/node_modules/index.js", 3000, 'b');
    const Entry a = folder(root.bytes() + "/a/node_modules", 5000, now);
    const Entry b = folder(root.bytes() + "/b/node_modules", 3000, now);
    const Entry c = folder(root.bytes() + "/c/node_modules", 1000, now);
    model->open(root);
    scans_.last().push({{a, b}, 2, 3, false});
    deliverPending();

    model->deleteSelected({a.url}, /*permanently=*/false);
    EXPECT_FALSE(testing::exists(a.url));
    EXPECT_EQ(paths(model->entries()), paths({b}));
    ASSERT_TRUE(model->undoable());
    // Each snapshot carries the whole list, not an increment, so taking it as it comes would bring
    // the deleted folder back.
    scans_.last().push({{a, b, c}, 3, 3, false});
    deliverPending();
    EXPECT_EQ(paths(model->entries()), paths({b, c})) << "the search measured it before it went";

    // Undoing has to do three things: put the folder back on disk, list it again in its former
    // place, and stop leaving it out of later snapshots.
    model->undoDeletion();
    EXPECT_TRUE(testing::exists(a.url));
    EXPECT_EQ(paths(model->entries()), paths({a, b, c}));
    scans_.last().push({{a, b, c}, 3, 3, false});
    deliverPending();
    EXPECT_EQ(paths(model->entries()), paths({a, b, c})) << "restored, it may be listed again";

    model->deleteSelected({b.url}, /*permanently=*/true);
    EXPECT_FALSE(testing::exists(b.url));
    // A permanent deletion is left out in the same way, up to and including the last snapshot of
    // the search.
    scans_.last().push({{a, b, c}, 3, 3, false});
    scans_.last().finish();
    deliverPending();
    EXPECT_EQ(paths(model->entries()), paths({a, c}));
    EXPECT_TRUE(model->state().isLoaded());
}

// A real search over fake projects whose node_modules folders were last modified long ago.
class NodeModulesSearchTest : public NodeModulesViewModelTest {
protected:
    static void setModified(const FilePath& path, system_clock::time_point when) {
        const auto since = when.time_since_epoch();
        // Whole seconds only, so a date that is compared for equality later must have no fraction.
        // Access and modification times are both set, and a symbolic link would be changed itself
        // rather than its target.
        const timespec time{time_t(duration_cast<seconds>(since).count()), 0};
        const timespec times[2]{time, time};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    }
    static void runToTheEnd(NodeModulesViewModel& model) {
        // The search runs for real, so pending work is delivered until the model is loaded. The
        // steady clock keeps the 20 second limit independent of changes to the system time. This
        // relies on open having left the loaded state first, which matters when a model is opened
        // a second time.
        const auto deadline = steady_clock::now() + seconds(20);
        while (!model.state().isLoaded() && steady_clock::now() < deadline) deliverPending();
        ASSERT_TRUE(model.state().isLoaded());
    }
};

TEST_F(NodeModulesSearchTest, FindsTheOutermostNodeModulesHiddenOnesIncluded) {
    // Cut to whole seconds to match what setModified writes. Otherwise the equality check on
    // modifiedAt would fail.
    const auto today = time_point_cast<seconds>(system_clock::now());
    temp_.writeFile("projets/ancien/node_modules/lodash/index.js", 40000, 'l');
    temp_.writeFile("projets/ancien/node_modules/lodash/node_modules/dep/index.js", 100, 'd');
    temp_.writeFile("projets/.cache/outil/node_modules/index.js", 100, 'h');
    temp_.writeFile("projets/recent/package.json", 10, '{');
    temp_.writeFile("projets/recent/node_modules/index.js", 9000, 'r');
    temp_.makeFolder("projets/vide");
    const FilePath ancien = temp_ / "projets/ancien/node_modules";
    const FilePath hidden = temp_ / "projets/.cache/outil/node_modules";
    const FilePath recent = temp_ / "projets/recent/node_modules";
    // Done after all the files are written, because creating something inside a folder updates
    // that folder's modification time.
    setModified(ancien, today - hours(24 * 200));
    setModified(hidden, today - hours(24 * 2));

    NodeModulesViewModel model;
    model.open(temp_ / "projets");
    runToTheEnd(model);
    EXPECT_EQ(paths(model.entries()),
              (std::vector<std::string>{ancien.bytes(), recent.bytes(), hidden.bytes()}))
        << "largest first; the node_modules inside another is not listed";
    EXPECT_EQ(model.entries()[0].modifiedAt, today - hours(24 * 200));
    // A lower bound, since the nested dependency and the folders themselves may add to the size.
    EXPECT_GE(model.entries()[0].sizeBytes,
              testing::allocatedSize(temp_ / "projets/ancien/node_modules/lodash/index.js"));
    EXPECT_EQ(model.scanCompleted(), 3);
    EXPECT_EQ(model.scanTotal(), 3);
    // Under the default month, 200 days is old and 2 days is not. Under the year chosen next, 200
    // is below 365 and nothing is left.
    EXPECT_EQ(paths(model.oldEntries()), std::vector<std::string>{ancien.bytes()});
    model.setThreshold(AgeThreshold::oneYear);
    EXPECT_TRUE(model.oldEntries().empty());

    // A root that is itself a node_modules folder is the one folder found.
    model.open(ancien);
    runToTheEnd(model);
    EXPECT_EQ(paths(model.entries()), std::vector<std::string>{ancien.bytes()});
}

}  // namespace
}  // namespace quillmere
