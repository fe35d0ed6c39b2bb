// The tree searches (largest files, folders by name) against `find` with the same pruning, on
// trees holding what the walker guards against: a chain deeper than PATH_MAX allows, a bind-mount
// loop and a procfs mount.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "core/FileScanner.h"
#include "core/ParallelFor.h"
#include "tests/core/ScanFixtures.h"
#include "tests/support/MountNamespace.h"
#include "tests/support/TempDir.h"

using namespace quillmere;
using namespace quillmere::testing;

namespace {

using Paths = std::vector<std::string>;

// The NUL-separated paths a shell command prints, sorted.
Paths printedPaths(const std::string& command) {
    // NUL ends each path because a file name may contain a newline. If the command cannot be
    // started the list is empty, and a comparison then shows the search results as unexpected.
    Paths paths;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return paths;
    std::string current;
    // `c` is an int so that a 0xff byte in a name stays distinct from EOF.
    for (int c; (c = std::fgetc(pipe)) != EOF;) {
        if (c == 0) {
            paths.push_back(std::move(current));
            // A moved-from string has an unspecified value, so it is cleared before the next path
            // is collected.
            current.clear();
        } else {
            current.push_back(static_cast<char>(c));
        }
    }
    ::pclose(pipe);
    // std::set_difference and std::binary_search need both lists in this same byte order.
    std::sort(paths.begin(), paths.end());
    return paths;
}

// -prune keeps find from descending, and the "-o" that follows it applies only to items that did
// not match. The backslashes keep the shell from reading the parentheses itself.
const char* const skipVersionControl = "-type d \\( -name .git -o -name .hg -o -name .svn \\) -prune";
const char* const skipProc = "-fstype proc -prune";

// What the largest-files scan examines: every item that is neither a folder nor a link.
Paths findFiles(const FilePath& root) {
    // The root is placed in single quotes, so it must not contain one. Because -print0 is given
    // explicitly, find adds no printing of its own and the pruned folders stay out of the output.
    return printedPaths("find '" + root.bytes() + "' " + skipProc + " -o " + skipVersionControl +
                        " -o ! -type d ! -type l -print0 2>/dev/null");
}

// The outermost folders named `name`, version-control folders not entered.
Paths findFolders(const FilePath& root, const std::string& names) {
    // `names` is a find test such as "-name sys -o -name fs"; the parentheses keep its "-o" from
    // splitting the whole expression. A match is printed and then pruned, so a node_modules inside
    // another one is not listed.
    return printedPaths("find '" + root.bytes() + "' " + skipProc + " -o -type d \\( " + names +
                        " \\) -print0 -prune -o " + skipVersionControl + " 2>/dev/null");
}

Paths sortedUrls(const std::vector<Entry>& entries) {
    Paths paths;
    for (const Entry& entry : entries) paths.push_back(entry.url.bytes());
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Empty when both lists are equal; otherwise the first differences, for the failure message.
std::string difference(const char* what, const Paths& ours, const Paths& reference) {
    if (ours == reference) return {};
    std::string text = std::string(what) + ": " + std::to_string(ours.size()) + " found, " +
                       std::to_string(reference.size()) + " expected";
    Paths missing, extra;
    std::set_difference(reference.begin(), reference.end(), ours.begin(), ours.end(),
                        std::back_inserter(missing));
    std::set_difference(ours.begin(), ours.end(), reference.begin(), reference.end(),
                        std::back_inserter(extra));
    // One example per direction is enough, cut to 200 bytes because paths in the deep chain run to
    // thousands.
    if (!missing.empty()) text += "; missing " + missing.front().substr(0, 200);
    if (!extra.empty()) text += "; unexpected " + extra.front().substr(0, 200);
    if (missing.empty() && extra.empty()) text += "; the same path reported twice";
    return text + "\n";
}

// Every difference between the searches and `find` below `root`.
std::string compareWithFind(const FilePath& root) {
    std::string report;
    // The limit of one million is far above the number of files in these trees, so the search
    // returns all it finds and can be compared with the full list from find.
    report +=
        difference("largest", sortedUrls(FileScanner::findLargestFiles(root, 1'000'000)), findFiles(root));
    report += difference("node_modules", sortedUrls(FileScanner::findNodeModules(root)),
                         findFolders(root, "-name node_modules"));
    report += difference("sys,fs", sortedUrls(FileScanner::findDirectories({"sys", "fs"}, root)),
                         findFolders(root, "-name sys -o -name fs"));
    waitForDetachedThreads();
    return report;
}

// Folders and files of an ordinary project tree below `<temp>/<top>`.
void makeProjects(const TempDir& temp, const std::string& top) {
    temp.writeFile(top + "/web/node_modules/pkg/index.js", 9000, 'j');
    temp.writeFile(top + "/web/src/app.js", 3000, 's');
    // Must appear in neither search, as nothing below ".git" is entered.
    temp.writeFile(top + "/web/.git/node_modules/ignored", 100, 'g');
    // "fs" is the outermost match, so the "sys" inside it must not be reported, though the file
    // below both still counts for the largest files.
    temp.writeFile(top + "/tool/fs/sys/file", 2000, 'f');
    temp.writeFile(top + "/tool/node_modules/a/node_modules/b/x", 500, 'n');
    for (int i = 0; i < 40; ++i)
        temp.writeFile(top + "/many/p" + std::to_string(i) + "/node_modules/m", 100, 'm');
}

// A node_modules folder holding one file, `depth` levels down the chain.
FilePath addNodeModulesInChain(const DeepChain& chain, int depth) {
    // Walks down by descriptor, because at 2600 levels the "/d" parts alone take 5200 bytes, more
    // than the 4096 of PATH_MAX. Each next folder is opened before the current one is closed, so
    // at most two descriptors are open.
    int fd = ::open(chain.root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::string path = chain.root().bytes();
    for (int level = 0; level < depth; ++level) {
        const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = next;
        path += "/d";
    }
    ::mkdirat(fd, "node_modules", 0755);
    const int file = ::openat(fd, "node_modules/package.json", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    EXPECT_EQ(::write(file, "{}", 2), 2);
    ::close(file);
    ::close(fd);
    // This path serves for comparison only: it is too long to be passed to a system call whole.
    return FilePath(path + "/node_modules");
}

TEST(TreeSearchWalk, ChainDeeperThanAPathCanBeIsSearchedToTheBottom) {
    TempDir temp;
    makeProjects(temp, "projects");
    DeepChain chain(temp, 3000);
    // The folder hangs 2600 levels down a chain of 3000, so the search has to report it and still
    // carry on to the file "f" at the bottom.
    const FilePath deep = addNodeModulesInChain(chain, 2600);
    const FilePath root = temp.path();

    const Paths modules = sortedUrls(FileScanner::findNodeModules(root));
    EXPECT_TRUE(std::binary_search(modules.begin(), modules.end(), deep.bytes()));
    const Paths files = sortedUrls(FileScanner::findLargestFiles(root, 1'000'000));
    std::string bottom = chain.root().bytes();
    for (int level = 0; level < 3000; ++level) bottom += "/d";
    EXPECT_TRUE(std::binary_search(files.begin(), files.end(), bottom + "/f"));
    EXPECT_TRUE(std::binary_search(files.begin(), files.end(), deep.bytes() + "/package.json"));
    // The direct checks above come first because a comparison alone would also pass if both
    // walkers missed the same deep paths.
    EXPECT_EQ(compareWithFind(root), "");
}

TEST(TreeSearchWalk, BindMountLoopsAndProcAreNeitherRepeatedNorEntered) {
    TempDir temp;
    makeProjects(temp, "r");
    temp.makeFolder("r/loop");
    temp.makeFolder("r/tool/proc");
    const FilePath root = temp / "r";
    const auto status = runInMountNamespace([&] {
        // "r/loop" now shows "r" itself again, so a walker that does not recognise the folder
        // would report the projects a second time under "r/loop".
        if (::mount(root.c_str(), (root / "loop").c_str(), nullptr, MS_BIND, nullptr) != 0) return refused;
        if (::mount("proc", (root / "tool/proc").c_str(), "proc", 0, nullptr) != 0) return refused;
        // The comparison has to run in here, where the mounts exist. Its text goes to stderr and
        // only the verdict travels back as the exit status.
        const std::string report = compareWithFind(root);
        std::cerr << report;
        return report.empty() ? 0 : 1;
    });
    if (!status) GTEST_SKIP() << "mount namespaces, bind mounts or procfs mounts are not allowed here";
    EXPECT_EQ(*status, 0);
}

}  // namespace
