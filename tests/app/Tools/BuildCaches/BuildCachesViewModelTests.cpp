/*
 * Drives the build cache model through scripted search streams, so that a test decides when a
 * snapshot arrives and then checks state, counts, entries and stored settings. The usual path is
 * to open a folder, push snapshots into the latest stream, call deliverPending so that they reach
 * the model, and read the model. The stream source also records the arguments of each search,
 * which shows what was asked for. The empty-set test and the search fixture leave the script out
 * and walk real folders under temp_, polling until a deadline. The chosen ecosystems live in
 * Settings, where a model built later reads them.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QVariantList>

#include <unistd.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "app/Platform/Platform.h"
#include "app/RecentFolders.h"
#include "app/Settings.h"
#include "app/Tools/BuildCaches/BuildCachesViewModel.h"
#include "tests/app/support/ScriptedStream.h"
#include "tests/app/support/ToolTestSupport.h"

namespace quillmere {
namespace {

using namespace std::chrono;
using testing::deliverPending;
using Progress = FileScanner::ScanProgress;
using Names = std::set<std::string>;

// The name is cut from the path, so "/code/app/target" gives an entry named "target". Nothing is
// created on disk.
Entry folder(const std::string& path, int64_t size) {
    return Entry{FilePath(path), FilePath(path).lastComponent(), size, true, std::nullopt};
}

// Keeps the order of the entries, so comparing two results checks order as well as content.
std::vector<std::string> paths(const std::vector<Entry>& entries) {
    std::vector<std::string> result;
    for (const Entry& entry : entries) result.push_back(entry.url.bytes());
    return result;
}

// Puts the ordered case list into a set, the form that enabledEcosystems() returns.
std::set<Ecosystem> all() {
    const auto cases = Ecosystem::allCases();
    return {cases.begin(), cases.end()};
}

class BuildCachesViewModelTest : public testing::ToolTest {
protected:
    // The source is replaced before any call to open(); a model left without it walks the real
    // folder instead.
    std::unique_ptr<BuildCachesViewModel> makeModel() {
        auto model = std::make_unique<BuildCachesViewModel>();
        model->setStreamSource(scans_.source());
        return model;
    }
    // nullopt means that no list of names is stored, which is not the same as a stored empty list.
    static std::optional<QStringList> stored() { return Settings::buildCachesEcosystems(); }

    // Each recorded call holds the folder names to look for at position 0 and the root folder at
    // position 1.
    testing::ScriptedSource<Progress, const Names&, const FilePath&> scans_;
};

// Unknown names are dropped from the stored list, and when none is left all ecosystems are on. So
// "rust" with "cobol" gives rust alone, while "Rust" by itself matches nothing and gives all six.
TEST_F(BuildCachesViewModelTest, TheEcosystemsStartFromTheStoredNames) {
    struct Case {
        const char* what;
        std::optional<QVariant> stored;
        std::set<Ecosystem> expected;
    };
    const std::vector<Case> cases{
        {"nothing stored", std::nullopt, all()},
        {"two names",
         QVariantList{QStringLiteral("rust"), QStringLiteral("php")},
         {Ecosystem::rust, Ecosystem::php}},
        {"an unknown name beside a known one",
         QVariantList{QStringLiteral("rust"), QStringLiteral("cobol")},
         {Ecosystem::rust}},
        {"a repeated name",
         QVariantList{QStringLiteral("xcode"), QStringLiteral("xcode")},
         {Ecosystem::xcode}},
        {"an empty list", QVariantList{}, all()},
        {"other capitals", QVariantList{QStringLiteral("Rust")}, all()},
        {"a text, not a list", QVariant(QStringLiteral("rust")), all()},
        {"a list of numbers", QVariantList{1, 2}, all()},
    };
    for (const Case& c : cases) {
        // Clears what the round before stored, since a case without a value writes nothing and
        // would otherwise read the old one.
        Settings::store().remove(Settings::buildCachesEcosystemsKey);
        if (c.stored) Settings::write(Settings::buildCachesEcosystemsKey, *c.stored);
        EXPECT_EQ(BuildCachesViewModel::loadEcosystems(), c.expected) << c.what;
        EXPECT_EQ(BuildCachesViewModel().enabledEcosystems(), c.expected) << c.what;
    }
    // The last case left a list of numbers under the key, which does not read as names. Had a
    // model written its set back, names would show up here.
    EXPECT_EQ(stored(), std::nullopt) << "reading writes nothing back";
}

TEST_F(BuildCachesViewModelTest, TickingWithNoFolderOnlyStoresAndTheSameSetDoesNothing) {
    auto model = makeModel();
    QSignalSpy changed(model.get(), &BuildCachesViewModel::enabledEcosystemsChanged);
    // A new model already holds all six, so this call changes nothing and must stay silent.
    model->setEnabledEcosystems(all());
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(stored(), std::nullopt) << "the same set is not written";

    model->setEcosystemEnabled(Ecosystem::jvm, false);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(model->enabledEcosystems().size(), 5u);
    const std::optional<QStringList> names = stored();
    ASSERT_TRUE(names);
    // Compared as sets, so the order in which the names are stored is left open.
    EXPECT_EQ(QSet<QString>(names->begin(), names->end()),
              (QSet<QString>{"javascript", "rust", "python", "php", "xcode"}));
    model->setEcosystemEnabled(Ecosystem::jvm, false);
    EXPECT_EQ(changed.count(), 1) << "already off";
    EXPECT_EQ(scans_.count(), 0u) << "no folder, no search";
    EXPECT_TRUE(model->state().isIdle());
}

TEST_F(BuildCachesViewModelTest, ASearchLooksForTheEnabledNamesThroughDiscoveryAndSizing) {
    // Stored before the model is built, because the set is read at construction.
    Settings::write(Settings::buildCachesEcosystemsKey,
                    QVariantList{QStringLiteral("rust"), QStringLiteral("python")});
    auto model = makeModel();
    const FilePath root = temp_.makeFolder("code");
    model->open(root);
    ASSERT_EQ(scans_.count(), 1u);
    // The search receives folder names, not ecosystems: one name for rust and two for python.
    EXPECT_EQ(std::get<0>(scans_.calls()[0].arguments), (Names{"target", "__pycache__", ".venv"}));
    EXPECT_EQ(std::get<1>(scans_.calls()[0].arguments), root);
    EXPECT_EQ(RecentFolders::shared().urls().front(), root);
    EXPECT_TRUE(model->state().isScanning());
    EXPECT_TRUE(model->isDiscovering());

    // A snapshot carries the entries so far, the number sized, the number found and whether
    // discovery still runs. Here 2 are found and 0 sized, so the fraction is 0 / 2 = 0.
    scans_.last().push({{}, 0, 2, true});
    deliverPending();
    EXPECT_EQ(model->scanTotal(), 2);
    EXPECT_EQ(model->scanFraction(), 0.0);
    EXPECT_TRUE(model->entries().empty());

    const Entry target = folder("/code/app/target", 900);
    const Entry venv = folder("/code/Outil/.venv", 100);
    const Entry cache = folder("/code/outil/__pycache__", 30);
    // The total may still grow, here from 2 to 3, and the fraction follows the new one: 1 / 3.
    scans_.last().push({{target}, 1, 3, false});
    deliverPending();
    EXPECT_FALSE(model->isDiscovering());
    EXPECT_NEAR(model->scanFraction(), 1.0 / 3.0, 1e-12);
    // Each snapshot holds the whole list, not an addition to it. The target folder is sent twice
    // but counts once in the total below: 900 + 100 + 30 = 1030.
    scans_.last().push({{target, venv, cache}, 3, 3, false});
    scans_.last().finish();
    deliverPending();
    EXPECT_TRUE(model->state().isLoaded());
    EXPECT_EQ(model->scanFraction(), 1.0);

    // Both entries match through a parent folder in their path, since neither ".venv" nor
    // "__pycache__" contains the text.
    model->setSearchText(QStringLiteral("OUTIL"));
    EXPECT_EQ(paths(model->filteredEntries()), paths({venv, cache})) << "capitals do not matter";
    EXPECT_EQ(model->totalSize(), 1030) << "the whole list, filter or not";
    model->setSearchText(QStringLiteral("outil "));
    EXPECT_TRUE(model->filteredEntries().empty()) << "the filter is not trimmed";
}

TEST_F(BuildCachesViewModelTest, ChangingTheSetRescansTheOpenFolderInEveryState) {
    auto model = makeModel();
    const FilePath root = temp_.makeFolder("code");
    // The folder exists on disk so that the deletion below has something real to act on.
    temp_.writeFile("code/a/node_modules/x.js", 2000, 'x');
    model->open(root);
    const Entry modules = folder(root.bytes() + "/a/node_modules", 2000);
    // One of two is sized and finish() is not called, so the search is still running when the
    // deletion and the toggle come.
    scans_.last().push({{modules}, 1, 2, false});
    deliverPending();
    model->deleteSelected({modules.url}, /*permanently=*/false);
    ASSERT_TRUE(model->statusMessage());
    const QString message = *model->statusMessage();

    // Mid-search: the running search stops and a new one starts from an empty list.
    model->setEcosystemEnabled(Ecosystem::javascript, false);
    ASSERT_EQ(scans_.count(), 2u);
    EXPECT_TRUE(scans_[0].cancelled());
    EXPECT_FALSE(std::get<0>(scans_.calls()[1].arguments).contains("node_modules"));
    EXPECT_TRUE(model->state().isScanning());
    EXPECT_TRUE(model->entries().empty());
    EXPECT_EQ(model->scanTotal(), 0);
    EXPECT_EQ(model->statusMessage(), message) << "the message stays";
    EXPECT_FALSE(model->undoable()) << "a new search forgets the undo record";
    // This late snapshot says 2 of 2 and would fill the list if the model still listened to the
    // first stream.
    scans_[0].push({{modules}, 2, 2, false});
    deliverPending();
    EXPECT_TRUE(model->entries().empty()) << "the stopped search is never applied";

    // Stopped during discovery: loaded, empty, the count found so far.
    scans_.last().push({{}, 0, 4, true});
    deliverPending();
    model->cancelScan();
    EXPECT_TRUE(model->state().isLoaded());
    EXPECT_EQ(model->scanTotal(), 4);
    // Stopping makes the state loaded but does not fill the bar: 0 of 4 sized stays at 0.
    EXPECT_EQ(model->scanFraction(), 0.0);
    EXPECT_TRUE(model->entries().empty());

    // In the error state after a folder was opened: the open folder is searched again.
    model->handleImport(FolderChoice{{}, QStringLiteral("refusé")});
    EXPECT_TRUE(model->state().isError());
    model->setEcosystemEnabled(Ecosystem::javascript, true);
    ASSERT_EQ(scans_.count(), 3u);
    // The failed pick did not replace the open folder, so the third search gets the same root.
    EXPECT_EQ(std::get<1>(scans_.calls()[2].arguments), root);
    EXPECT_TRUE(model->state().isScanning());
}

TEST_F(BuildCachesViewModelTest, UntickingEveryEcosystemFindsNothingAndTheNextLaunchHasAllSix) {
    temp_.writeFile("code/a/node_modules/x.js", 2000, 'x');
    BuildCachesViewModel model;  // the core's own search
    model.open(temp_ / "code");
    // Opening started one search and each untick starts another, so the one awaited below is the
    // seventh, with no names to look for.
    for (Ecosystem ecosystem : Ecosystem::allCases()) model.setEcosystemEnabled(ecosystem, false);
    EXPECT_TRUE(model.enabledEcosystems().empty());
    EXPECT_EQ(stored(), QStringList{}) << "an empty list is stored";

    // The real walk ends at its own pace, so the loop polls; the deadline turns a hang into a
    // failed check.
    const auto deadline = steady_clock::now() + seconds(10);
    while (!model.state().isLoaded() && steady_clock::now() < deadline) deliverPending();
    EXPECT_TRUE(model.state().isLoaded());
    EXPECT_TRUE(model.entries().empty());
    EXPECT_EQ(model.scanCompleted(), 0);
    EXPECT_EQ(model.scanTotal(), 0);
    // A stored empty list reads as no choice at all, so a new model has all six while the running
    // one keeps its empty set.
    EXPECT_EQ(BuildCachesViewModel().enabledEcosystems(), all());
}

// A real search over a tree of fake projects.
class BuildCachesSearchTest : public BuildCachesViewModelTest {
protected:
    // No scripted source is set, so open() starts the real walk. The paths are sorted to make the
    // result independent of the order in which folders are found. On a timeout the state check
    // fails, and whatever was found is still returned.
    static std::vector<std::string> search(const FilePath& root) {
        BuildCachesViewModel model;
        model.open(root);
        const auto deadline = steady_clock::now() + seconds(20);
        while (!model.state().isLoaded() && steady_clock::now() < deadline) deliverPending();
        EXPECT_TRUE(model.state().isLoaded());
        // At the end every listed folder has been sized, so the two numbers agree.
        EXPECT_EQ(model.scanCompleted(), std::int64_t(model.entries().size()));
        std::vector<std::string> found = paths(model.entries());
        std::sort(found.begin(), found.end());
        return found;
    }
};

TEST_F(BuildCachesSearchTest, ListsTheOutermostFoldersByExactNameHiddenOnesIncluded) {
    // "build" is one of the names too, but it lies inside "node_modules". The walk does not look
    // below a match, so just the outer folder is listed; the same holds for ".venv" inside
    // "target" below.
    temp_.writeFile("code/web/node_modules/pkg/build/out.js", 100, 'b');
    temp_.writeFile("code/web/.next/cache.bin", 100, 'n');
    temp_.writeFile("code/crate/target/debug/.venv/lib.py", 100, 't');
    temp_.writeFile("code/py/.venv/bin/python", 100, 'v');
    temp_.writeFile("code/app/.gradle/caches/x", 100, 'g');
    // Capitals count: "Build", "Target" and "deriveddata" are not "build", "target" and
    // "DerivedData".
    temp_.writeFile("code/Other/Build/a", 100, 'B');
    temp_.writeFile("code/Other/Target/a", 100, 'T');
    temp_.writeFile("code/Other/deriveddata/a", 100, 'd');
    temp_.writeFile("code/php/vendor", 100, 'f');  // a file named vendor
    // Contains two of the names but equals neither, so it does not match.
    temp_.makeFolder("code/real/vendor-target");
    // The link has a matching name and leads to a real folder, yet links are not listed.
    temp_.makeSymlink("code/link/vendor", (temp_ / "code/real").bytes());
    temp_.makeFolder("code/repo/.git/build");  // not entered
    const std::string root = (temp_ / "code").bytes();
    // Written in sorted order to suit search(); "." sorts before "n", so ".next" precedes
    // "node_modules".
    EXPECT_EQ(search(temp_ / "code"),
              (std::vector<std::string>{root + "/app/.gradle", root + "/crate/target", root + "/py/.venv",
                                        root + "/web/.next", root + "/web/node_modules"}));

    // A picked folder that is itself one of the names is the only entry.
    temp_.writeFile("ios/DerivedData/Build/x", 100, 'x');
    EXPECT_EQ(search(temp_ / "ios/DerivedData"),
              std::vector<std::string>{(temp_ / "ios/DerivedData").bytes()});
}

}  // namespace
}  // namespace quillmere
