#pragma once

// FileScanner: the folder listing with recursive sizes, and the rules every scan of the core shares
// (how one item is read, how a folder's recursive size is measured and cached, the order-keeping
// parallel map, the progress record). A namespace without instances; it owns the process's only
// ScanCache and SizeCache.
//
// The tree searches built on it are declared at the end of this header and defined in
// DirectorySearch.cpp (folders by name) and LargestFilesScan.cpp (largest files), whose own headers
// open their machinery to tests.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/Entry.h"
#include "core/FilePath.h"
#include "core/ParallelFor.h"
#include "core/ScanCache.h"
#include "core/SizeCache.h"
#include "core/Stream.h"

namespace quillmere::FileScanner {

// One snapshot of a scan. The folder listing sends the children measured so far, largest first,
// with `completed` of `total` children done and `isDiscovering` false; the other scans give the
// fields their own meaning.
struct ScanProgress {
    std::vector<Entry> entries;
    int64_t completed = 0;
    int64_t total = 0;
    bool isDiscovering = false;

    // completed / total, 0 when total is below 1 (not clamped).
    double fraction() const {
        return total < 1 ? 0.0 : static_cast<double>(completed) / static_cast<double>(total);
    }

    friend bool operator==(const ScanProgress&, const ScanProgress&) = default;
};

// ---- Reading one item -------------------------------------------------------------------------

// What one read of an item gives (links not followed). An item that cannot be read is a file of
// size 0: not a directory, not a link, no date.
struct NodeInfo {
    bool isDirectory = false;  // a directory itself; a link to one is a link
    bool isSymlink = false;
    int64_t size = 0;  // on-disk size: st_blocks × 512
    std::optional<Entry::Date> modifiedAt;
    FileIdentity identity;  // device and inode; unknown for an item that could not be read
};

NodeInfo info(const FilePath& item);
std::optional<Entry::Date> modificationDate(const FilePath& item);

// ---- Recursive sizes --------------------------------------------------------------------------

// The on-disk size of everything below a folder: the sum of st_blocks × 512 of every item that is
// not a directory, a file with several hard links below the folder counted once, links never
// followed (a link counts its own blocks), the folder's own blocks left out; an unreadable folder
// is empty. Answered from SizeCache when it holds the folder; otherwise measured on all cores, and
// every folder measured on the way, at any depth, gets its line in SizeCache (unless its path is
// too long to be opened by it, see SizeCache). A file or a link
// gives its own size.
int64_t directorySize(const FilePath& of);
int64_t directorySize(const FilePath& of, const NodeInfo& info);

// Measures several folders at once on one set of threads (sizing them one by one with
// directorySize would start a set of threads per folder). onSized(index, size) is called once per
// folder as soon as its size is known, in completion order, from any of the sizing threads and
// possibly concurrently; folders already in SizeCache are answered first, from the calling thread.
// Returns when every folder is measured. Every entry of `folders` is taken to be a real directory.
// A requested `stop` ends the measuring soon: folders not done by then get no onSized call, while
// the folders below them that were measured whole keep their SizeCache lines.
void sizeDirectories(const std::vector<FilePath>& folders,
                     const std::function<void(std::size_t index, int64_t size)>& onSized,
                     std::stop_token stop = {});

// ---- The folder listing -----------------------------------------------------------------------

// Lists the folder's direct children (hidden ones included) and measures each, streaming
// snapshots of the children measured so far, largest first (equal sizes in completion order).
// The stream keeps only the newest snapshot and builds it when the consumer takes it, so a slow
// consumer never makes snapshots pile up; a consumer that keeps up sees one snapshot per child.
// The last snapshot holds every child with completed == total; the listing is then stored in
// ScanCache. Special cases: a cached folder (with useCache) gives its cached listing in one
// snapshot; an empty or unreadable folder gives one empty snapshot and is not cached. Once the
// consumer cancels, no snapshot follows and nothing is stored, but the sizing already started runs
// to its end in the background and its folder sizes still land in SizeCache. A listing during
// which the caches were invalidated is not stored either (its sizes may predate the change).
Stream<ScanProgress> directEntriesStream(const FilePath& of, bool useCache);

// The same listing in one go: the children sorted largest first (equal sizes in listing order),
// stored in ScanCache (also when empty). Blocks until done; with useCache a cached listing answers.
std::vector<Entry> directEntries(const FilePath& of, bool useCache);

// Drops the folder's cached listing (its parent's and sub-folders' stay) and every cached size.
void invalidateCache(const FilePath& folder);
// Empties both caches.
void clearCache();

// The process's only caches (created on first use, never destroyed).
ScanCache& listingCache();
SizeCache& sizeCache();

// ---- Shared by the scans ----------------------------------------------------------------------

// The entry of one child as the listing shows it: the recursive size for a real folder (through
// SizeCache), the item's own size otherwise.
Entry makeEntry(const FilePath& url, const NodeInfo& info);

// The order of every list of entries: largest first (used with a stable sort, so equal sizes keep
// the order they came in).
inline bool byLargerSize(const Entry& a, const Entry& b) { return a.sizeBytes > b.sizeBytes; }

// Entries a sizing scan gathers in completion order, handed out as snapshots sorted largest first
// (equal sizes in completion order): (entries so far, their count, total, isDiscovering false).
// Safe from any thread. Adding never waits for a snapshot: the sizing threads append under a lock
// that only swaps a list, while the sorted list is kept by whoever takes snapshots, one at a time,
// which merges in what arrived since the last one (a sort of the newcomers and one pass over the
// list) and copies the result out. snapshot() and nextStep() are made for
// StreamProducer::yieldLazily: they give nothing when there is nothing new, so a consumer never
// receives the same state twice.
class SizedEntries {
public:
    explicit SizedEntries(int64_t total) : total_(total) {}
    int64_t add(Entry entry);  // returns how many entries are gathered
    // Every entry gathered so far.
    std::optional<ScanProgress> snapshot();
    // One entry more than the snapshot before (for a consumer that receives every step, in order).
    std::optional<ScanProgress> nextStep();
    std::vector<Entry> sorted();  // everything gathered, in snapshot order

private:
    // Merges the arrivals up to `count` into merged_; count never exceeds what was added.
    void mergeUpTo(std::size_t count);
    int64_t pullArrivals();  // under buildMutex_: moves the new arrivals behind waiting_

    std::mutex arrivalsMutex_;     // held by add() for one append, by a snapshot for one swap
    std::vector<Entry> arrivals_;  // in completion order, not yet seen by a snapshot
    int64_t added_ = 0;

    std::mutex buildMutex_;         // one snapshot at a time; add() never takes it
    std::vector<Entry> spare_;      // an emptied arrivals list kept for its capacity
    std::vector<Entry> waiting_;    // pulled, in completion order, not merged yet
    std::size_t waitingFront_ = 0;  // waiting_[0, waitingFront_) were merged already
    std::vector<Entry> merged_;     // sorted largest first, equal sizes in completion order
    int64_t delivered_ = -1;        // the count of the last snapshot handed out
    const int64_t total_;
};

// Applies `transform` to every item on all cores and returns the results in input order, whatever
// order the work finished in. Blocks until every item is done; cannot be cancelled.
template <class Item, class Transform>
auto parallelMap(const std::vector<Item>& items, Transform&& transform)
    -> std::vector<std::decay_t<std::invoke_result_t<Transform&, const Item&>>> {
    using Result = std::decay_t<std::invoke_result_t<Transform&, const Item&>>;
    // Not named `slots`: Qt defines that word as a macro in every file that includes this one.
    std::vector<std::optional<Result>> cells(items.size());
    parallelFor(items.size(), [&](std::size_t i) { cells[i].emplace(transform(items[i])); });
    std::vector<Result> results;
    results.reserve(items.size());
    for (auto& cell : cells) results.push_back(std::move(*cell));
    return results;
}

// ---- Test seam --------------------------------------------------------------------------------

namespace testing {

// While installed, a listing holds its children's results until all are measured, lets `order`
// rearrange them (the completion order the test wants), and calls `beforeEach` before publishing
// each one. Lets tests drive the snapshot sequence; nothing else installs it.
struct CompletionSeam {
    std::function<void(std::vector<Entry>&)> order;
    std::function<void(const Entry&)> beforeEach;
};
void setCompletionSeam(std::shared_ptr<const CompletionSeam> seam);

}  // namespace testing

}  // namespace quillmere::FileScanner

// ==== Tree searches: folders by name (DirectorySearch.cpp), largest files (LargestFilesScan.cpp) ====

#include <set>
#include <string>

namespace quillmere::FileScanner {

// Finds every folder below `under` whose name is one of `matching` (byte-exact; no patterns),
// never looking inside a match nor inside ".git", ".hg" or ".svn" folders below the root (unless
// that name is searched for); links are never followed. Then measures each match through
// SizeCache. The stream keeps only the newest snapshot:
//   discovery  (no entries, 0, n found so far, true), one per match;
//   sizing     (the matches measured so far, largest first, equal sizes in completion order,
//              k measured, N found, false), one per match, the last holding all N;
//   nothing to search or nothing found: one (no entries, 0, 0, false).
// A root that matches is the only match and is not searched. Once the consumer cancels, nothing
// more is sent and the search stops using the disk soon.
Stream<ScanProgress> findDirectoriesStream(const std::set<std::string>& matching, const FilePath& under);
// Matching {"node_modules"}. Kept in the core's interface; the app searches through
// findDirectoriesStream.
Stream<ScanProgress> findNodeModulesStream(const FilePath& under);

// The same searches in one go (blocking): the matches measured and sorted largest first, equal
// sizes in the order they were found.
std::vector<Entry> findDirectories(const std::set<std::string>& matching, const FilePath& under);
std::vector<Entry> findNodeModules(const FilePath& under);
// The node_modules folders only, in the order found, neither measured nor sorted.
std::vector<FilePath> locateNodeModules(const FilePath& under);

// Walks every file below `under` (not inside ".git", ".hg", ".svn" folders below the root; links
// not followed) keeping the `limit` largest by on-disk size (ties: the path sorting first wins;
// a limit of 0 or below keeps none). The stream keeps only the newest snapshot: about every
// 120 ms a tick (top list largest first, n files examined, n, true), then exactly one final
// (final list, n, n, false) that nothing follows. Cancelling stops the walkers soon; the final
// snapshot is then never delivered.
Stream<ScanProgress> findLargestFilesStream(const FilePath& under, int64_t limit);
// The same scan in one go (blocking): the final top list, largest first.
std::vector<Entry> findLargestFiles(const FilePath& under, int64_t limit);

}  // namespace quillmere::FileScanner

// ==== End of tree searches ====
