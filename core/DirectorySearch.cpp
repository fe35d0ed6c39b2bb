#include "core/DirectorySearch.h"

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "core/DirectoryWalker.h"
#include "core/Locked.h"
#include "core/ParallelFor.h"
#include "core/ScanLaunch.h"

namespace quillmere::DirectorySearch {

namespace Walker = DirectoryWalker;
using FileScanner::ScanProgress;

namespace {

constexpr unsigned stopCheckInterval = 2048;

// The root is a folder or a link to one, as the walk takes it.
bool isFolderRoot(const FilePath& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Records the matches below the root; called from all workers of the walk at once.
class MatchVisitor : public Walker::Visitor {
public:
    MatchVisitor(const NameSet& names, const std::function<void(const FilePath&)>& record)
        : names_(names), record_(record) {}

    Walker::Action visit(Walker::Item& item) override {
        // The name test comes first: a search for ".git" finds ".git" folders (and never walks
        // them); the walker itself keeps out of the other pruned folders.
        if (!names_.contains(item.name())) return Walker::Action::Continue;
        if (item.kind() != Walker::Kind::Directory)
            return Walker::Action::Continue;  // a file or link so named
        record_(item.path());
        return Walker::Action::Skip;
    }

private:
    const NameSet& names_;
    const std::function<void(const FilePath&)>& record_;
};

Entry matchEntry(const FilePath& match, int64_t size) {
    Entry entry;
    entry.url = match;
    entry.name = match.lastComponent();
    entry.sizeBytes = size;
    entry.isDirectory = true;  // it was one when found; a folder gone since measures 0
    const FileScanner::NodeInfo node = FileScanner::info(match);
    entry.modifiedAt = node.modifiedAt;
    // The folder as found; one swapped for something else since is refused by a removal.
    if (node.isDirectory) entry.identity = node.identity;
    return entry;
}

void runSearch(const NameSet& names, const FilePath& root, const StreamProducer<ScanProgress>& producer,
               const std::stop_token& stop, const Tuning& tuning) {
    const std::vector<FilePath> matches = directoryMatches(
        names, root,
        [&](int64_t found) {
            if (!stop.stop_requested()) producer.yield(ScanProgress{{}, 0, found, true});
        },
        stop, tuning.cores);
    if (stop.stop_requested()) return;
    if (matches.empty()) {
        producer.yield(ScanProgress{});
        return;
    }

    // Every match is measured by one shared sizing (SizeCache answers what it knows, the rest is
    // walked on all cores); each result sends the list so far. The sizing threads only append the
    // entry and hand over a snapshot to be made when the consumer takes it: the newest-only stream
    // gets the list as it stands then, an unbounded one the list of each step in turn.
    auto sized = std::make_shared<FileScanner::SizedEntries>(static_cast<int64_t>(matches.size()));
    const bool everyStep = tuning.buffering == StreamBuffering::Unbounded;
    FileScanner::sizeDirectories(
        matches,
        [&](std::size_t index, int64_t size) {
            if (stop.stop_requested()) return;  // dropped: nothing follows a cancellation
            sized->add(matchEntry(matches[index], size));
            if (everyStep) {
                producer.yieldLazily([sized] { return sized->nextStep(); });
            } else {
                producer.yieldLazily([sized] { return sized->snapshot(); });
            }
        },
        stop);
}

}  // namespace

std::vector<FilePath> directoryMatches(const NameSet& names, const FilePath& root,
                                       const std::function<void(int64_t)>& onFound, std::stop_token stop,
                                       unsigned cores) {
    if (names.contains(root.lastComponent()) && isFolderRoot(root)) {
        onFound(1);
        return {root};
    }
    Locked<std::vector<FilePath>> found;
    const std::function<void(const FilePath&)> record = [&](const FilePath& match) {
        const auto count = found.withLock([&](std::vector<FilePath>& list) {
            list.push_back(match);
            return static_cast<int64_t>(list.size());
        });
        onFound(count);  // outside the lock: a slow consumer never holds up the other walkers
    };
    if (!stop.stop_requested()) {
        // One walk from the root on every core. Its workers go depth-first and steal the shallowest
        // waiting folders of each other, so one folder holding most of the tree is still shared
        // out. Kinds come from the listing (d_type): the walk reads no attributes except where the
        // file system leaves the kind unknown.
        MatchVisitor visitor(names, record);
        Walker::Options options;
        options.threads = cores;
        options.readInfo = false;
        options.prunedNames = Walker::versionControlFolderNames();
        options.stop = std::move(stop);
        options.stopCheckInterval = stopCheckInterval;
        Walker::walk(root, visitor, options);
    }
    return found.withLock([](std::vector<FilePath>& list) { return std::move(list); });
}

Stream<ScanProgress> findDirectoriesStream(const std::set<std::string>& matching, const FilePath& under,
                                           const Tuning& tuning) {
    NameSet names(matching);
    if (names.empty()) {  // nothing to look for: the disk is not read
        auto [stream, producer] = makeStream<ScanProgress>(tuning.buffering);
        producer.yield(ScanProgress{});
        producer.finish();
        return stream;
    }
    return launchScan<ScanProgress>(tuning.buffering, ThreadPriority::UserInitiated,
                                    [names = std::move(names), root = under, tuning](
                                        const StreamProducer<ScanProgress>& producer, std::stop_token stop) {
                                        runSearch(names, root, producer, stop, tuning);
                                    });
}

}  // namespace quillmere::DirectorySearch

namespace quillmere::FileScanner {

namespace {
const std::set<std::string>& nodeModulesName() {
    static const auto& names = *new std::set<std::string>{"node_modules"};
    return names;
}
}  // namespace

Stream<ScanProgress> findDirectoriesStream(const std::set<std::string>& matching, const FilePath& under) {
    return DirectorySearch::findDirectoriesStream(matching, under, DirectorySearch::Tuning{});
}

Stream<ScanProgress> findNodeModulesStream(const FilePath& under) {
    return findDirectoriesStream(nodeModulesName(), under);
}

std::vector<Entry> findDirectories(const std::set<std::string>& matching, const FilePath& under) {
    const DirectorySearch::NameSet names(matching);
    if (names.empty()) return {};
    const std::vector<FilePath> matches = DirectorySearch::directoryMatches(
        names, under, [](int64_t) {}, {}, 0);
    std::vector<int64_t> sizes(matches.size(), 0);
    sizeDirectories(matches, [&](std::size_t index, int64_t size) { sizes[index] = size; });
    std::vector<Entry> entries;
    entries.reserve(matches.size());
    for (std::size_t i = 0; i < matches.size(); ++i)
        entries.push_back(DirectorySearch::matchEntry(matches[i], sizes[i]));
    std::stable_sort(entries.begin(), entries.end(), FileScanner::byLargerSize);
    return entries;
}

std::vector<Entry> findNodeModules(const FilePath& under) {
    return findDirectories(nodeModulesName(), under);
}

std::vector<FilePath> locateNodeModules(const FilePath& under) {
    return DirectorySearch::directoryMatches(
        DirectorySearch::NameSet(nodeModulesName()), under, [](int64_t) {}, {}, 0);
}

}  // namespace quillmere::FileScanner
