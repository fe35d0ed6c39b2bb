#include "core/DuplicateFinder.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "core/DirectoryWalker.h"
#include "core/FileDigest.h"
#include "core/Locked.h"
#include "core/MirroringMounts.h"
#include "core/MountTable.h"
#include "core/ParallelFor.h"
#include "core/PerThread.h"
#include "core/ProgressPoints.h"
#include "core/ScanLaunch.h"
#include "core/TrashFolders.h"

namespace quillmere::DuplicateFinder {

namespace {

namespace Walker = DirectoryWalker;
using Phase = DuplicateProgress::Phase;
using FileDigest::Digest;

constexpr int64_t headBytes = 65536;
constexpr int64_t tailBytes = 65536;

// A file recorded by the walk: its path and what the walk read of it.
struct Candidate {
    FilePath path;
    int64_t size = 0;
    dev_t device = 0;
    ino_t inode = 0;
    std::optional<Entry::Date> modified;

    FileDigest::Identity identity() const { return FileDigest::Identity{device, inode, size, modified}; }
};

// The first 65536 bytes (the whole file when it is shorter).
std::optional<Digest> headHash(const Candidate& candidate) {
    return FileDigest::ofRange(candidate.path, candidate.identity(), 0, std::min(candidate.size, headBytes));
}

// The last 65536 bytes (the whole file when it is shorter).
std::optional<Digest> tailHash(const Candidate& candidate) {
    const int64_t length = std::min(candidate.size, tailBytes);
    return FileDigest::ofRange(candidate.path, candidate.identity(), candidate.size - length, length);
}

std::optional<Digest> fullHash(const Candidate& candidate, const std::function<bool()>& stopRequested) {
    return FileDigest::ofFile(candidate.path, candidate.identity(), stopRequested);
}

std::string decimal(int64_t value) {
    char text[24];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

DuplicateGroup makeGroup(std::string id, const std::vector<Candidate>& candidates,
                         const std::vector<std::size_t>& items) {
    std::vector<std::size_t> sorted = items;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](std::size_t a, std::size_t b) { return candidates[a].path < candidates[b].path; });
    std::vector<Entry> entries;
    entries.reserve(sorted.size());
    for (std::size_t index : sorted) {
        const Candidate& candidate = candidates[index];
        entries.push_back(Entry{candidate.path, candidate.path.lastComponent(), candidate.size, false,
                                candidate.modified, FileIdentity{candidate.device, candidate.inode}});
    }
    return DuplicateGroup(std::move(id), std::move(entries));
}

// ---- The walk -----------------------------------------------------------------------------------

class SizeIndexWalk final : public Walker::Visitor {
public:
    SizeIndexWalk(int64_t minimumSize, int64_t maxTrackedFiles, int64_t maxVisited,
                  const std::function<bool()>& isCancelled,
                  const std::function<void(int64_t, Phase)>& onProgress)
        : minimumSize_(minimumSize),
          trackedLimit_(std::max<int64_t>(0, maxTrackedFiles)),
          maxVisited_(maxVisited),
          points_(isCancelled, [&onProgress](int64_t n) {
              if (onProgress) onProgress(n, Phase::scanning);
          }) {}

    Walker::Action visit(Walker::Item& item) override {
        switch (item.kind()) {
            case Walker::Kind::Directory:
                return TrashFolders::isTrashFolderAt(item.folderFd(), item.name()) ? Walker::Action::Skip
                                                                                   : Walker::Action::Continue;
            case Walker::Kind::Symlink:
            case Walker::Kind::Unreadable:
                return Walker::Action::Continue;  // never counted, never followed
            case Walker::Kind::Regular:
            case Walker::Kind::Other:
                break;
        }
        const int64_t n = points_.count();
        // Past the limit of files met: a file counted before this one has stopped the walk.
        if (n > maxVisited_ && n > 1) return Walker::Action::Stop;
        if (!points_.pass(n)) return Walker::Action::Stop;
        if (n >= maxVisited_) return stopTruncated();
        // FIFOs, sockets and devices are met but never compared.
        if (item.kind() != Walker::Kind::Regular) return Walker::Action::Continue;
        const Walker::Info& info = item.info();
        if (info.logicalBytes < 1 || info.logicalBytes < minimumSize_) return Walker::Action::Continue;
        if (tracked_.fetch_add(1, std::memory_order_relaxed) >= trackedLimit_) return stopTruncated();
        records_.local().push_back(
            Candidate{item.path(), info.logicalBytes, info.device, info.inode, info.modifiedAt});
        return Walker::Action::Continue;
    }

    void folderDone(const Walker::FolderDone& done) override {
        if (done.depth == 0) rootUnreadable_.store(done.state == Walker::FolderState::Unreadable);
    }

    bool cancelled() const { return points_.cancelled(); }
    bool truncated() const { return truncated_.load(); }
    // Files met, the one that met a limit included.
    int64_t visited() const { return std::min(points_.counted(), std::max<int64_t>(1, maxVisited_)); }
    // Nothing could be listed at all: the folder itself could not be opened or read.
    bool couldNotOpen() const { return rootUnreadable_.load() && points_.counted() == 0; }

    std::vector<Candidate> takeRecords() {
        std::vector<Candidate> all;
        std::size_t total = 0;
        records_.forEach([&](const std::vector<Candidate>& mine) { total += mine.size(); });
        all.reserve(total);
        records_.forEach([&](std::vector<Candidate>& mine) {
            all.insert(all.end(), std::make_move_iterator(mine.begin()), std::make_move_iterator(mine.end()));
            mine.clear();
        });
        return all;
    }

private:
    Walker::Action stopTruncated() {
        truncated_.store(true);
        points_.stop();
        return Walker::Action::Stop;
    }

    const int64_t minimumSize_;
    const int64_t trackedLimit_;
    const int64_t maxVisited_;
    ProgressPoints points_;
    std::atomic<int64_t> tracked_{0};
    std::atomic<bool> truncated_{false};
    std::atomic<bool> rootUnreadable_{false};
    PerThread<std::vector<Candidate>> records_;
};

// One candidate per file (st_dev, st_ino), under its first path in byte order, and only sizes that
// at least two files share; sorted by size, then by file. (The paths of one file have one size, as
// it was read once per path; should it have changed in between, the digests' own checks drop the
// path whose size no longer holds.)
std::vector<Candidate> sharedSizes(std::vector<Candidate> records) {
    std::sort(records.begin(), records.end(), [](const Candidate& a, const Candidate& b) {
        if (a.size != b.size) return a.size < b.size;
        if (a.device != b.device) return a.device < b.device;
        if (a.inode != b.inode) return a.inode < b.inode;
        return a.path < b.path;
    });
    // In place, without new memory: the paths of one file sit side by side; then sizes met once go.
    records.erase(std::unique(records.begin(), records.end(),
                              [](const Candidate& a, const Candidate& b) {
                                  return a.device == b.device && a.inode == b.inode;
                              }),
                  records.end());
    std::size_t kept = 0;
    for (std::size_t start = 0; start < records.size();) {
        std::size_t end = start + 1;
        while (end < records.size() && records[end].size == records[start].size) ++end;
        if (end - start >= 2) {
            for (std::size_t i = start; i < end; ++i, ++kept) {
                if (kept != i) records[kept] = std::move(records[i]);
            }
        }
        start = end;
    }
    records.resize(kept);
    return records;
}

// ---- The comparison -----------------------------------------------------------------------------

struct DigestHash {
    std::size_t operator()(const Digest& digest) const noexcept {
        std::size_t value = 0;
        std::memcpy(&value, digest.data(), sizeof value);  // digests are evenly spread already
        return value;
    }
};

// Items filed under keys, keys kept in the order they were first filed.
template <class Key, class Hash>
class KeyedLists {
public:
    void file(const Key& key, std::size_t item) {
        auto [it, added] = index_.try_emplace(key, lists_.size());
        if (added) lists_.push_back({key, {}});
        lists_[it->second].second.push_back(item);
    }
    const std::vector<std::pair<Key, std::vector<std::size_t>>>& lists() const { return lists_; }

private:
    std::unordered_map<Key, std::size_t, Hash> index_;
    std::vector<std::pair<Key, std::vector<std::size_t>>> lists_;
};

enum class Stage : std::uint8_t { head, tail, full };

// Compares the candidates (sorted by size) by their digests on all cores. The three stages run per
// size rather than as three barriers across the search: the head digests are taken largest size
// first, and as soon as every head of one size is known, that size's tail digests (then its
// whole-file digests) are queued ahead of the heads still waiting. The whole-file digests of the
// largest files, which take longest, thus start right after their own head and tail digests
// instead of after every head and tail of the search, while the small files keep the other cores
// busy.
//
// Cancellation is looked at before each size's tail stage and whole-file stage, between the
// chunks of every whole-file digest and once at the end; once it is seen, the digests still
// queued are passed over, so a stop never waits for the reading of huge files.
class Comparison {
public:
    Comparison(const std::vector<Candidate>& candidates, const std::function<bool()>& isCancelled)
        : candidates_(candidates), isCancelled_(isCancelled), heads_(candidates.size()) {
        for (std::size_t start = 0; start < candidates.size();) {
            std::size_t end = start + 1;
            while (end < candidates.size() && candidates[end].size == candidates[start].size) ++end;
            classes_.push_back(std::make_unique<SizeClass>(start, end - start));
            start = end;
        }
        for (std::size_t c = classes_.size(); c-- > 0;) {
            for (std::size_t i = 0; i < classes_[c]->count; ++i)
                headOrder_.push_back({c, classes_[c]->first + i});
        }
        outstanding_.store(headOrder_.size());
    }

    // The groups in their stages' order (head, then head-and-tail, then whole-file groups; within
    // a stage by size, then in the order of first filing); `cancelled` tells whether a
    // cancellation was noticed.
    std::vector<DuplicateGroup> run(bool& cancelled) {
        if (!headOrder_.empty()) {
            const unsigned threads = activeProcessorCount();
            parallelFor(
                threads, [this](std::size_t) { work(); }, threads);
        }
        cancelled = cancelledNow();
        std::sort(formed_.begin(), formed_.end(), [](const Formed& a, const Formed& b) {
            return std::tie(a.stage, a.sizeClass, a.order) < std::tie(b.stage, b.sizeClass, b.order);
        });
        std::vector<DuplicateGroup> groups;
        groups.reserve(formed_.size());
        for (Formed& formed : formed_) groups.push_back(std::move(formed.group));
        return groups;
    }

private:
    // The candidates of one size and what its later stages work on.
    struct SizeClass {
        SizeClass(std::size_t start, std::size_t size) : first(start), count(size), pending(size) {}
        std::size_t first;
        std::size_t count;
        std::atomic<std::size_t> pending;          // digests of the current stage not finished yet
        std::vector<std::size_t> tailMembers;      // candidates
        std::vector<std::size_t> tailHeadList;     // for each, its list in the head map
        std::vector<std::optional<Digest>> tails;  // for each, its tail digest
        std::vector<std::size_t> fullMembers;
        std::vector<std::optional<Digest>> fulls;
        std::vector<Digest> headOfList;  // the head digest of each list of the head map
    };

    // One digest to take: `slot` is the candidate for a head, the member's index for later stages.
    struct Task {
        std::size_t sizeClass;
        std::size_t slot;
        Stage stage;
    };

    // For a max-heap holding the largest file on top.
    struct SmallerFirst {
        const Comparison* comparison;
        bool operator()(const Task& a, const Task& b) const {
            return comparison->sizeOf(a) < comparison->sizeOf(b);
        }
    };

    struct Formed {
        Stage stage;
        std::size_t sizeClass;
        std::size_t order;
        DuplicateGroup group;
    };

    int64_t sizeOf(const Task& task) const { return candidates_[classes_[task.sizeClass]->first].size; }

    // A worker that throws (out of memory) ends every worker's loop, so that parallelFor can
    // return and throw it: the others would wait for its digests forever.
    void work() {
        try {
            takeAndDigest();
        } catch (...) {
            {
                std::lock_guard lock(mutex_);  // a worker about to wait sees it, or is woken
                failed_.store(true);
            }
            ready_.notify_all();
            throw;
        }
    }

    void takeAndDigest() {
        Task task{};
        while (take(task)) {
            SizeClass& sizeClass = *classes_[task.sizeClass];
            // After a stop, the digests still queued are only counted down.
            if (!cancelled_.load(std::memory_order_relaxed)) digest(task, sizeClass);
            if (sizeClass.pending.fetch_sub(1, std::memory_order_acq_rel) == 1)
                advance(task.sizeClass, task.stage);
            if (outstanding_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
                std::lock_guard lock(mutex_);
                ready_.notify_all();
            }
        }
    }

    // Takes the digest of one task into its slot.
    void digest(const Task& task, SizeClass& sizeClass) {
        switch (task.stage) {
            case Stage::head:
                heads_[task.slot] = headHash(candidates_[task.slot]);
                break;
            case Stage::tail:
                sizeClass.tails[task.slot] = tailHash(candidates_[sizeClass.tailMembers[task.slot]]);
                break;
            case Stage::full:
                sizeClass.fulls[task.slot] = fullHash(candidates_[sizeClass.fullMembers[task.slot]],
                                                      [this] { return cancelledNow(); });
                break;
        }
    }

    // Later stages first (largest file first among them), then the next head; false once every
    // digest is done.
    bool take(Task& task) {
        if (failed_.load()) return false;
        if (followUpCount_.load(std::memory_order_acquire) > 0) {
            std::lock_guard lock(mutex_);
            if (!followUps_.empty()) {
                task = popFollowUpLocked();
                return true;
            }
        }
        const std::size_t head = nextHead_.fetch_add(1, std::memory_order_relaxed);
        if (head < headOrder_.size()) {
            task = Task{headOrder_[head].first, headOrder_[head].second, Stage::head};
            return true;
        }
        std::unique_lock lock(mutex_);
        for (;;) {
            if (failed_.load()) return false;
            if (!followUps_.empty()) {
                task = popFollowUpLocked();
                return true;
            }
            if (outstanding_.load(std::memory_order_acquire) == 0) return false;
            ready_.wait(lock);
        }
    }

    Task popFollowUpLocked() {
        std::pop_heap(followUps_.begin(), followUps_.end(), SmallerFirst{this});
        const Task task = followUps_.back();
        followUps_.pop_back();
        followUpCount_.fetch_sub(1, std::memory_order_release);
        return task;
    }

    void queue(std::size_t sizeClass, std::size_t members, Stage stage) {
        classes_[sizeClass]->pending.store(members, std::memory_order_relaxed);
        std::lock_guard lock(mutex_);
        outstanding_.fetch_add(members, std::memory_order_acq_rel);
        for (std::size_t slot = 0; slot < members; ++slot) {
            followUps_.push_back(Task{sizeClass, slot, stage});
            std::push_heap(followUps_.begin(), followUps_.end(), SmallerFirst{this});
        }
        followUpCount_.fetch_add(members, std::memory_order_release);
        ready_.notify_all();
    }

    bool cancelledNow() {
        // The lock keeps the probe from being asked twice at once; cancelled_ is read without it.
        std::lock_guard lock(cancelMutex_);
        if (!cancelled_.load(std::memory_order_relaxed) && isCancelled_ && isCancelled_()) {
            cancelled_.store(true, std::memory_order_relaxed);
        }
        return cancelled_.load(std::memory_order_relaxed);
    }

    void form(Stage stage, std::size_t sizeClass, std::size_t order, std::string id,
              const std::vector<std::size_t>& items) {
        DuplicateGroup group = makeGroup(std::move(id), candidates_, items);
        std::lock_guard lock(mutex_);
        formed_.push_back(Formed{stage, sizeClass, order, std::move(group)});
    }

    // Every digest of one size's stage is known (the thread that took the last one runs this):
    // forms the groups the stage settles and queues the next stage for the rest.
    void advance(std::size_t index, Stage stage) {
        if (cancelled_.load(std::memory_order_relaxed)) return;
        SizeClass& sizeClass = *classes_[index];
        const int64_t size = candidates_[sizeClass.first].size;
        std::size_t order = 0;
        if (stage == Stage::head) {
            KeyedLists<Digest, DigestHash> headMap;
            for (std::size_t i = sizeClass.first; i < sizeClass.first + sizeClass.count; ++i) {
                if (heads_[i]) headMap.file(*heads_[i], i);
            }
            for (const auto& [head, items] : headMap.lists()) {
                if (items.size() < 2) continue;
                if (size <= headBytes) {
                    form(Stage::head, index, order++, "head:" + decimal(size) + "|" + FileDigest::hex(head),
                         items);
                    continue;
                }
                for (std::size_t item : items) {
                    sizeClass.tailMembers.push_back(item);
                    sizeClass.tailHeadList.push_back(sizeClass.headOfList.size());
                }
                sizeClass.headOfList.push_back(head);
            }
            if (sizeClass.tailMembers.empty() || cancelledNow()) return;
            sizeClass.tails.resize(sizeClass.tailMembers.size());
            queue(index, sizeClass.tailMembers.size(), Stage::tail);
        } else if (stage == Stage::tail) {
            struct ListAndTail {
                std::size_t list;
                Digest tail;
                bool operator==(const ListAndTail&) const = default;
            };
            struct ListAndTailHash {
                std::size_t operator()(const ListAndTail& key) const noexcept {
                    return DigestHash{}(key.tail) ^ (key.list * 0x9e3779b97f4a7c15ULL);
                }
            };
            KeyedLists<ListAndTail, ListAndTailHash> tailMap;
            for (std::size_t i = 0; i < sizeClass.tailMembers.size(); ++i) {
                if (sizeClass.tails[i])
                    tailMap.file(ListAndTail{sizeClass.tailHeadList[i], *sizeClass.tails[i]}, i);
            }
            for (const auto& [key, slots] : tailMap.lists()) {
                if (slots.size() < 2) continue;
                std::vector<std::size_t> items;
                for (std::size_t slot : slots) items.push_back(sizeClass.tailMembers[slot]);
                if (size <= headBytes + tailBytes) {
                    form(Stage::tail, index, order++,
                         "headtail:" + decimal(size) + "|" + FileDigest::hex(sizeClass.headOfList[key.list]) +
                             "|" + FileDigest::hex(key.tail),
                         items);
                } else {
                    sizeClass.fullMembers.insert(sizeClass.fullMembers.end(), items.begin(), items.end());
                }
            }
            if (sizeClass.fullMembers.empty() || cancelledNow()) return;
            sizeClass.fulls.resize(sizeClass.fullMembers.size());
            queue(index, sizeClass.fullMembers.size(), Stage::full);
        } else {
            KeyedLists<Digest, DigestHash> fullMap;
            for (std::size_t i = 0; i < sizeClass.fullMembers.size(); ++i) {
                if (sizeClass.fulls[i]) fullMap.file(*sizeClass.fulls[i], i);
            }
            for (const auto& [full, slots] : fullMap.lists()) {
                if (slots.size() < 2) continue;
                std::vector<std::size_t> items;
                for (std::size_t slot : slots) items.push_back(sizeClass.fullMembers[slot]);
                form(Stage::full, index, order++, FileDigest::hex(full), items);
            }
        }
    }

    const std::vector<Candidate>& candidates_;
    const std::function<bool()>& isCancelled_;
    std::vector<std::optional<Digest>> heads_;  // by candidate
    std::vector<std::unique_ptr<SizeClass>> classes_;
    std::vector<std::pair<std::size_t, std::size_t>> headOrder_;  // (size class, candidate)
    std::atomic<std::size_t> nextHead_{0};
    std::atomic<std::size_t> outstanding_{0};  // digests queued or running
    std::atomic<std::size_t> followUpCount_{0};
    std::mutex mutex_;
    std::condition_variable ready_;
    std::vector<Task> followUps_;      // a heap, largest file on top
    std::atomic<bool> failed_{false};  // a worker threw: the others stop taking work
    std::vector<Formed> formed_;
    std::mutex cancelMutex_;
    std::atomic<bool> cancelled_{false};
};

// ---- Files seen through a mirroring mount --------------------------------------------------------

// A group whose copies lie on several devices loses its copies on mounts that may show another
// mount's files (an overlay, a FUSE mirror, a share of this machine): such a copy may be one of the
// others seen a second time. Copies on one device only are separate files (same device, other
// inode). The mount table is read only when some group spans devices.
void dropPossibleMirrors(std::vector<DuplicateGroup>& groups) {
    std::optional<MirroringMounts::Devices> devices;
    for (DuplicateGroup& group : groups) {
        const dev_t first = group.entries.front().identity.device;
        const bool oneDevice = std::all_of(group.entries.begin(), group.entries.end(),
                                           [&](const Entry& copy) { return copy.identity.device == first; });
        if (oneDevice) continue;
        if (!devices) devices.emplace(MountTable::readCurrent());
        std::erase_if(group.entries, [&](const Entry& copy) {
            return devices->mayShowOtherFiles(copy.identity.device, copy.url);
        });
    }
    std::erase_if(groups, [](const DuplicateGroup& group) { return group.entries.size() < 2; });
}

}  // namespace

Result computeGroups(const FilePath& under, int64_t minimumSize, int64_t maxTrackedFiles, int64_t maxVisited,
                     const std::function<bool()>& isCancelled,
                     const std::function<void(int64_t, Phase)>& onProgress) {
    const auto cancelled = [&] { return isCancelled && isCancelled(); };

    // First half: the walk, recording files by size.
    SizeIndexWalk walk(minimumSize, maxTrackedFiles, maxVisited, isCancelled, onProgress);
    Walker::Options options;
    options.threads = 0;
    options.readInfo = true;
    options.prunedNames = Walker::versionControlFolderNames();
    Walker::walk(under.standardized(), walk, options);
    if (walk.cancelled()) return {};
    if (walk.couldNotOpen()) return {};
    const bool truncated = walk.truncated();

    if (cancelled()) return {};
    if (onProgress) onProgress(walk.visited(), Phase::hashing);

    // Second half: the comparison of the files that share a size.
    const std::vector<Candidate> candidates = sharedSizes(walk.takeRecords());
    if (candidates.empty()) return Result{{}, truncated};
    bool cancelledDuringComparison = false;
    std::vector<DuplicateGroup> groups = Comparison(candidates, isCancelled).run(cancelledDuringComparison);
    if (cancelledDuringComparison) return {};
    dropPossibleMirrors(groups);
    std::stable_sort(groups.begin(), groups.end(), [](const DuplicateGroup& a, const DuplicateGroup& b) {
        return a.wastedBytes() > b.wastedBytes();
    });
    return Result{std::move(groups), truncated};
}

Stream<DuplicateProgress> stream(const FilePath& under, int64_t minimumSize) {
    return launchScan<DuplicateProgress>(
        StreamBuffering::NewestOnly, ThreadPriority::Utility,
        [folder = under.standardized(), minimumSize](const StreamProducer<DuplicateProgress>& producer,
                                                     std::stop_token stop) {
            Locked<int64_t> lastCount(0);
            Result result = computeGroups(
                folder, minimumSize, defaultMaxTrackedFiles, defaultMaxVisited,
                [&] { return stop.stop_requested(); },
                [&](int64_t count, Phase phase) {
                    lastCount.withLock([&](int64_t& value) { value = count; });
                    producer.yield(DuplicateProgress(count, {}, phase, false));
                });
            if (stop.stop_requested()) return;
            const int64_t count = lastCount.withLock([](const int64_t& value) { return value; });
            producer.yield(DuplicateProgress(count, std::move(result.groups), Phase::done, result.truncated));
        });
}

std::vector<DuplicateGroup> find(const FilePath& under, int64_t minimumSize, std::stop_token cancel) {
    return runScanAndWait(ThreadPriority::Utility, std::move(cancel),
                          [folder = under.standardized(), minimumSize](std::stop_token stop) {
                              return computeGroups(
                                         folder, minimumSize, defaultMaxTrackedFiles, defaultMaxVisited,
                                         [&] { return stop.stop_requested(); }, nullptr)
                                  .groups;
                          });
}

}  // namespace quillmere::DuplicateFinder
