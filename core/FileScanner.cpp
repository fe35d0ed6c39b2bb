#include "core/FileScanner.h"

#include <algorithm>
#include <mutex>
#include <stop_token>

#include "core/DirectoryWalker.h"
#include "core/ScanLaunch.h"

namespace quillmere::FileScanner {

namespace Walker = DirectoryWalker;

namespace {

NodeInfo nodeInfoOf(const Walker::Info& read) {
    NodeInfo result;
    result.isDirectory = read.kind == Walker::Kind::Directory;
    result.isSymlink = read.kind == Walker::Kind::Symlink;
    result.size = read.allocatedBytes;
    result.modifiedAt = read.modifiedAt;
    result.identity = FileIdentity{read.device, read.inode};  // unknown (zero) for an unreadable item
    return result;
}

bool isRealDirectory(const NodeInfo& node) { return node.isDirectory && !node.isSymlink; }

// Stores the size of every folder a walk finishes and skips folders whose size is known already.
class SizingVisitor : public Walker::Visitor {
public:
    SizingVisitor(SizeCache& cache, SizeCache::Generation generation,
                  const std::function<void(std::size_t, int64_t)>& onRoot)
        : cache_(cache), generation_(generation), onRoot_(onRoot) {}

    Walker::Action visit(Walker::Item& item) override {
        if (item.kind() != Walker::Kind::Directory || !SizeCache::keeps(item.pathLength()))
            return Walker::Action::Continue;
        if (auto known = cache_.reusable(item.path())) {
            item.setSubtreeBytes(*known);
            return Walker::Action::Skip;
        }
        return Walker::Action::Continue;
    }

    void folderDone(const Walker::FolderDone& done) override {
        // A folder met again through a bind-mount loop was not measured: it gets no line.
        if (done.state != Walker::FolderState::Cycle && SizeCache::keeps(done.pathLength())) {
            cache_.set(done.totalBytes, done.path(), generation_, done.holdsLinkedFiles);
        }
        if (done.depth == 0 && onRoot_) onRoot_(done.root, done.totalBytes);
    }

private:
    SizeCache& cache_;
    const SizeCache::Generation generation_;
    const std::function<void(std::size_t, int64_t)>& onRoot_;
};

Walker::Options sizingOptions() {
    Walker::Options options;
    options.threads = 0;  // every core
    options.readInfo = true;
    return options;
}

struct SeamSlot {
    std::mutex mutex;
    std::shared_ptr<const testing::CompletionSeam> seam;
};

SeamSlot& seamSlot() {
    static auto& slot = *new SeamSlot;  // listings may still run while the process exits
    return slot;
}

std::shared_ptr<const testing::CompletionSeam> currentSeam() {
    std::lock_guard lock(seamSlot().mutex);
    return seamSlot().seam;
}

// Measures the children of a listing and hands each finished entry over in completion order:
// first, in listing order, those known at once (files, folders whose size is in SizeCache; moved
// out of `children`), then each folder as its sizing ends.
void measureChildren(std::vector<Entry>& children, const std::vector<bool>& needsSizing,
                     const std::function<void(Entry)>& deliver) {
    std::vector<FilePath> folders;
    std::vector<std::size_t> slots;
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (needsSizing[i]) {
            folders.push_back(children[i].url);
            slots.push_back(i);
        } else {
            deliver(std::move(children[i]));
        }
    }
    if (folders.empty()) return;
    sizeDirectories(folders, [&](std::size_t index, int64_t size) {
        Entry& child = children[slots[index]];
        child.sizeBytes = size;
        deliver(child);
    });
}

// Reads the folder's children with one stat each; `needsSizing` marks real folders whose size is
// not in SizeCache yet (their sizeBytes is left at 0).
std::optional<std::vector<Entry>> readChildren(const FilePath& folder, std::vector<bool>& needsSizing) {
    auto items = Walker::list(folder, true);
    if (!items) return std::nullopt;
    std::vector<Entry> children;
    children.reserve(items->size());
    needsSizing.assign(items->size(), false);
    for (std::size_t i = 0; i < items->size(); ++i) {
        auto& item = (*items)[i];
        const NodeInfo node = nodeInfoOf(item.info);
        Entry entry;
        entry.url = folder.appending(item.name);
        entry.name = std::move(item.name);
        entry.isDirectory = isRealDirectory(node);
        entry.modifiedAt = node.modifiedAt;
        entry.identity = node.identity;
        if (entry.isDirectory) {
            if (auto known = sizeCache().get(entry.url)) {
                entry.sizeBytes = *known;
            } else {
                needsSizing[i] = true;
            }
        } else {
            entry.sizeBytes = node.size;
        }
        children.push_back(std::move(entry));
    }
    return children;
}

void runListing(const FilePath& folder, bool useCache, const StreamProducer<ScanProgress>& producer,
                std::stop_token stop) {
    const SizeCache::Generation generation = sizeCache().generation();
    if (useCache) {
        if (auto cached = listingCache().get(folder)) {
            const auto count = static_cast<int64_t>(cached->size());
            producer.yield(ScanProgress{std::move(*cached), count, count, false});
            return;
        }
    }
    std::vector<bool> needsSizing;
    auto children = readChildren(folder, needsSizing);
    if (!children || children->empty()) {
        producer.yield(ScanProgress{});  // not cached: the next visit reads the folder again
        return;
    }

    auto state = std::make_shared<SizedEntries>(static_cast<int64_t>(children->size()));
    const auto seam = currentSeam();
    // One step per child: the snapshot is built only when the consumer takes it, so a step costs
    // one entry added. In a folder where no child needs sizing (a folder of files), every step is
    // made here, one after the other, and the last one's snapshot is built on this thread, so that
    // the consumer's thread does not copy a list of 100,000 entries to take it.
    const bool sizesFolders = std::find(needsSizing.begin(), needsSizing.end(), true) != needsSizing.end();
    const auto childCount = static_cast<int64_t>(children->size());
    auto publish = [&](Entry entry) {
        // Looked at each time a child's size arrives; after a cancellation nothing more is sent.
        if (stop.stop_requested()) return;
        const int64_t gathered = state->add(std::move(entry));
        if (!sizesFolders && !seam && gathered == childCount) {
            if (auto whole = state->snapshot()) producer.yield(std::move(*whole));
            return;
        }
        producer.yieldLazily([state] { return state->snapshot(); });
    };

    if (seam) {
        std::mutex heldMutex;
        std::vector<Entry> held;
        measureChildren(*children, needsSizing, [&](Entry entry) {
            std::lock_guard lock(heldMutex);
            held.push_back(std::move(entry));
        });
        if (seam->order) seam->order(held);
        for (auto& entry : held) {
            if (seam->beforeEach) seam->beforeEach(entry);
            publish(std::move(entry));
        }
    } else {
        measureChildren(*children, needsSizing, publish);
    }

    if (!stop.stop_requested() && sizeCache().generation() == generation) {
        listingCache().set(state->sorted(), folder);
    }
}

}  // namespace

NodeInfo info(const FilePath& item) { return nodeInfoOf(Walker::readInfo(item)); }

std::optional<Entry::Date> modificationDate(const FilePath& item) {
    return Walker::readInfo(item).modifiedAt;
}

int64_t directorySize(const FilePath& of) { return directorySize(of, info(of)); }

int64_t directorySize(const FilePath& of, const NodeInfo& node) {
    if (!isRealDirectory(node)) return node.size;
    int64_t size = 0;
    sizeDirectories({of}, [&](std::size_t, int64_t measured) { size = measured; });
    return size;
}

void sizeDirectories(const std::vector<FilePath>& folders,
                     const std::function<void(std::size_t index, int64_t size)>& onSized,
                     std::stop_token stop) {
    SizeCache& cache = sizeCache();
    const SizeCache::Generation generation = cache.generation();
    std::vector<FilePath> roots;
    std::vector<std::size_t> indices;
    for (std::size_t i = 0; i < folders.size(); ++i) {
        if (auto known = cache.get(folders[i])) {
            onSized(i, *known);
        } else {
            roots.push_back(folders[i].standardized());
            indices.push_back(i);
        }
    }
    if (roots.empty()) return;
    const std::function<void(std::size_t, int64_t)> onRoot = [&](std::size_t root, int64_t size) {
        onSized(indices[root], size);
    };
    SizingVisitor visitor(cache, generation, onRoot);
    Walker::Options options = sizingOptions();
    options.followRootLinks = false;  // real folders when listed or found
    options.stop = std::move(stop);
    Walker::walk(roots, visitor, options);
}

Entry makeEntry(const FilePath& url, const NodeInfo& node) {
    Entry entry;
    entry.url = url;
    entry.name = url.lastComponent();
    entry.isDirectory = isRealDirectory(node);
    entry.sizeBytes = entry.isDirectory ? directorySize(url, node) : node.size;
    entry.modifiedAt = node.modifiedAt;
    entry.identity = node.identity;
    return entry;
}

Stream<ScanProgress> directEntriesStream(const FilePath& of, bool useCache) {
    return launchScan<ScanProgress>(StreamBuffering::NewestOnly, ThreadPriority::UserInitiated,
                                    [folder = of.standardized(), useCache](
                                        const StreamProducer<ScanProgress>& producer, std::stop_token stop) {
                                        runListing(folder, useCache, producer, std::move(stop));
                                    });
}

std::vector<Entry> directEntries(const FilePath& of, bool useCache) {
    const FilePath folder = of.standardized();
    if (useCache) {
        if (auto cached = listingCache().get(folder)) return std::move(*cached);
    }
    return runScanAndWait(ThreadPriority::UserInitiated, {}, [folder](std::stop_token) {
        std::vector<Entry> result;
        const SizeCache::Generation generation = sizeCache().generation();
        std::vector<bool> needsSizing;
        if (auto children = readChildren(folder, needsSizing)) {
            std::vector<FilePath> folders;
            std::vector<std::size_t> slots;
            for (std::size_t i = 0; i < children->size(); ++i) {
                if (!needsSizing[i]) continue;
                folders.push_back((*children)[i].url);
                slots.push_back(i);
            }
            sizeDirectories(folders, [&](std::size_t index, int64_t size) {
                (*children)[slots[index]].sizeBytes = size;
            });
            result = std::move(*children);
        }
        std::stable_sort(result.begin(), result.end(), byLargerSize);  // equal sizes keep listing order
        if (sizeCache().generation() == generation) listingCache().set(result, folder);
        return result;
    });
}

void invalidateCache(const FilePath& folder) {
    listingCache().remove(folder);
    sizeCache().removeAll();
}

void clearCache() {
    listingCache().removeAll();
    sizeCache().removeAll();
}

ScanCache& listingCache() {
    static auto& cache = *new ScanCache(48);
    return cache;
}

SizeCache& sizeCache() {
    static auto& cache = *new SizeCache;
    return cache;
}

namespace testing {

void setCompletionSeam(std::shared_ptr<const CompletionSeam> seam) {
    std::lock_guard lock(seamSlot().mutex);
    seamSlot().seam = std::move(seam);
}

}  // namespace testing

}  // namespace quillmere::FileScanner
