/*
 * Drives GitReposViewModel through a search for .git folders: opening a folder, taking in
 * snapshots, filtering, stopping, deleting and undoing. Most tests put a ScriptedSource in place
 * of the real search; a test pushes a snapshot or finishes the stream, then calls deliverPending
 * so that the model has taken it in before anything is checked. The last test leaves the model's
 * own search in place and runs it over folders made on disk.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "app/Platform/Platform.h"
#include "app/Settings.h"
#include "app/Tools/GitRepos/GitReposViewModel.h"
#include "tests/app/support/ScriptedStream.h"
#include "tests/app/support/ToolTestSupport.h"

namespace quillmere {
namespace {

using namespace std::chrono;
using testing::deliverPending;
using Progress = FileScanner::ScanProgress;
using Names = std::set<std::string>;

Entry gitFolder(const std::string& path, int64_t size) {
    return Entry{FilePath(path), ".git", size, true, std::nullopt};
}

std::vector<std::string> paths(const std::vector<Entry>& entries) {
    std::vector<std::string> result;
    for (const Entry& entry : entries) result.push_back(entry.url.bytes());
    return result;
}

class GitReposViewModelTest : public testing::ToolTest {
protected:
    std::unique_ptr<GitReposViewModel> makeModel() {
        auto model = std::make_unique<GitReposViewModel>();
        // Has to be set before open, which takes its stream from this source; otherwise the real
        // search would run.
        model->setStreamSource(scans_.source());
        return model;
    }

    // Records the arguments of each search, the folder names looked for and the root. As a fixture
    // member it outlives the model that a test holds locally.
    testing::ScriptedSource<Progress, const Names&, const FilePath&> scans_;
};

TEST_F(GitReposViewModelTest, SearchesForGitFoldersAndFiltersByTheirPaths) {
    auto model = makeModel();
    EXPECT_TRUE(model->state().isIdle());
    EXPECT_EQ(model->scanTotal(), 0);
    EXPECT_EQ(model->scanFraction(), 0.0);

    const FilePath root = temp_.makeFolder("projets");
    model->open(root);
    ASSERT_EQ(scans_.count(), 1u);
    EXPECT_EQ(std::get<0>(scans_.calls()[0].arguments), Names{".git"});
    // A snapshot carries the measured entries, how many are measured, how many are found, and
    // whether discovery goes on. Here one folder is found and none measured, so the total is 1
    // while the list is empty.
    scans_.last().push({{}, 0, 1, true});
    deliverPending();
    EXPECT_EQ(model->scanTotal(), 1);
    EXPECT_TRUE(model->entries().empty());

    const Entry site = gitFolder("/projets/clients/site/.git", 5000);
    const Entry outil = gitFolder("/projets/perso/outil/.git", 3000);
    const Entry site2 = gitFolder("/projets/perso/site/.git", 1000);
    scans_.last().push({{site}, 1, 3, false});
    deliverPending();
    EXPECT_NEAR(model->scanFraction(), 1.0 / 3.0, 1e-12);
    scans_.last().push({{site, outil, site2}, 3, 3, false});
    scans_.last().finish();
    deliverPending();
    EXPECT_TRUE(model->state().isLoaded());
    EXPECT_EQ(model->scanFraction(), 1.0);
    EXPECT_EQ(GitReposViewModel::repository(site), FilePath("/projets/clients/site"));

    // Matching ignores case and looks at the whole path: Perso finds both folders below perso,
    // while the site below clients drops out.
    model->setSearchText(QStringLiteral("Perso"));
    EXPECT_EQ(paths(model->filteredEntries()), paths({outil, site2})) << "a parent folder's name finds them";
    // The total still counts the folder that the filter hides: 5000 + 3000 + 1000.
    EXPECT_EQ(model->totalSize(), 9000);

    model->open(root);
    EXPECT_EQ(scans_.count(), 2u) << "the same folder again is a new search";
    EXPECT_TRUE(model->entries().empty());
    // Finishing with nothing found leaves 0 of 0, which has to give a fraction of 0.0 rather than
    // a division by zero.
    scans_.last().push({{}, 0, 0, false});
    scans_.last().finish();
    deliverPending();
    EXPECT_TRUE(model->state().isLoaded());
    EXPECT_EQ(model->scanFraction(), 0.0);
    EXPECT_TRUE(Settings::store().allKeys().filter(QStringLiteral("git")).isEmpty()) << "no setting";
}

TEST_F(GitReposViewModelTest, StoppingWhileMeasuringKeepsWhatWasMeasured) {
    auto model = makeModel();
    model->open(temp_.makeFolder("projets"));
    const Entry a = gitFolder("/projets/a/.git", 300);
    const Entry b = gitFolder("/projets/b/.git", 200);
    scans_.last().push({{a, b}, 2, 5, false});
    deliverPending();
    // Two of five folders are measured at this point. Cancelling ends in the loaded state with
    // those two and leaves the counters at 2 and 5.
    model->cancelScan();
    EXPECT_TRUE(model->state().isLoaded());
    EXPECT_FALSE(model->isDiscovering());
    EXPECT_EQ(model->entries(), (std::vector<Entry>{a, b}));
    EXPECT_EQ(model->scanCompleted(), 2);
    EXPECT_EQ(model->scanTotal(), 5);
    EXPECT_TRUE(scans_.last().cancelled());
    model->cancelScan();  // not scanning: nothing
    EXPECT_TRUE(model->state().isLoaded());
}

// The search measured a .git folder before it went: its later snapshots still hold it, and it must
// not come back.
TEST_F(GitReposViewModelTest, GitFoldersDeletedDuringTheSearchStayOutOfItsLaterSnapshots) {
    auto model = makeModel();
    const FilePath root = temp_.makeFolder("projets");
    // The folders a and b exist on disk because they are really deleted; c is named in snapshots
    // and nowhere else.
    temp_.writeFile("projets/a/.git/objects/pack", 5000, 'p');
    temp_.writeFile("projets/a/main.c", 100, 'c');
    temp_.writeFile("projets/b/.git/HEAD", 3000, 'h');
    const Entry a = gitFolder(root.bytes() + "/a/.git", 5000);
    const Entry b = gitFolder(root.bytes() + "/b/.git", 3000);
    const Entry c = gitFolder(root.bytes() + "/c/.git", 1000);
    model->open(root);
    scans_.last().push({{a, b}, 2, 3, false});
    deliverPending();

    model->deleteSelected({a.url}, /*permanently=*/false);
    EXPECT_FALSE(testing::exists(a.url));
    EXPECT_TRUE(testing::exists(temp_ / "projets/a/main.c")) << "the working files stay";
    EXPECT_EQ(paths(model->entries()), paths({b}));
    // This snapshot still holds a and brings the new c: the first has to be left out and the
    // second let in.
    scans_.last().push({{a, b, c}, 3, 3, false});
    deliverPending();
    EXPECT_EQ(paths(model->entries()), paths({b, c}));

    // Undo puts a back on disk and into the list at its former place. It also lifts the exclusion,
    // as the next snapshot shows.
    model->undoDeletion();
    EXPECT_TRUE(testing::exists(a.url));
    EXPECT_FALSE(model->undoable());
    EXPECT_EQ(paths(model->entries()), paths({a, b, c}));
    scans_.last().push({{a, b, c}, 3, 3, false});
    scans_.last().finish();
    deliverPending();
    EXPECT_EQ(paths(model->entries()), paths({a, b, c})) << "restored, it is listed again";

    model->deleteSelected({FilePath("/elsewhere/.git")}, true);
    EXPECT_EQ(model->entries().size(), 3u) << "an unlisted path changes nothing";
    model->deleteSelected({b.url}, /*permanently=*/true);
    EXPECT_FALSE(testing::exists(b.url));
    EXPECT_FALSE(model->undoable());
}

TEST_F(GitReposViewModelTest, ARealSearchListsRealGitFoldersOnly) {
    temp_.writeFile("projets/app/.git/HEAD", 4000, 'h');
    temp_.writeFile("projets/app/.git/modules/lib/.git/HEAD", 100, 'n');  // inside a listed .git
    temp_.writeFile("projets/worktree/.git", 40, 'g');                    // a .git file
    temp_.makeFolder("projets/ailleurs/.git");
    temp_.makeSymlink("projets/lien/.git", (temp_ / "projets/ailleurs/.git").bytes());
    temp_.writeFile("projets/.cache/outil/.git/HEAD", 100, 'c');

    GitReposViewModel model;  // the core's own search
    const auto run = [&](const FilePath& root) {
        model.open(root);
        // The search runs for real, so events are delivered until it is loaded; the 20-second
        // limit turns a stuck search into a failed check instead of a hang.
        const auto deadline = steady_clock::now() + seconds(20);
        while (!model.state().isLoaded() && steady_clock::now() < deadline) deliverPending();
        EXPECT_TRUE(model.state().isLoaded());
        std::vector<std::string> found = paths(model.entries());
        std::sort(found.begin(), found.end());
        return found;
    };
    const std::string root = (temp_ / "projets").bytes();
    // Hidden folders such as .cache are searched, and an empty .git folder counts. The .git inside
    // app/.git, the worktree's .git file and the symlink to a .git folder are left out.
    EXPECT_EQ(
        run(temp_ / "projets"),
        (std::vector<std::string>{root + "/.cache/outil/.git", root + "/ailleurs/.git", root + "/app/.git"}));
    EXPECT_EQ(model.scanTotal(), 3);

    EXPECT_EQ(run(temp_ / "projets/app/.git"), std::vector<std::string>{root + "/app/.git"})
        << "a picked .git folder is the only entry";
    EXPECT_EQ(model.scanTotal(), 1);
}

}  // namespace
}  // namespace quillmere
