#include "core/LargestFilesScan.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <utility>

#include "core/DirectoryWalker.h"
#include "core/ParallelFor.h"
#include "core/ScanLaunch.h"

namespace quillmere::LargestFilesScan {

namespace Walker = DirectoryWalker;
using FileScanner::ScanProgress;

namespace {

constexpr unsigned stopCheckInterval = 2048;

void offer(BoundedTopHeap& heap, const Walker::Item& item) {
    // Most files are smaller than everything kept: refuse those before building their path.
    const int64_t size = item.info().allocatedBytes;
    if (!heap.mightKeep(size)) return;
    Entry entry;
    entry.url = item.path();
    entry.name = std::string(item.name());
    entry.sizeBytes = size;
    entry.identity = FileIdentity{item.info().device, item.info().inode};  // zero when unreadable
    heap.offer(std::move(entry));  // a file: no directory, no date read
}

// Offers every file of the walk; called from all its workers at once.
class FileVisitor : public Walker::Visitor {
public:
    FileVisitor(BoundedTopHeap& heap, std::atomic<int64_t>& filesExamined)
        : heap_(heap), filesExamined_(filesExamined) {}

    Walker::Action visit(Walker::Item& item) override {
        const Walker::Kind kind = item.kind();
        // Directories are entered by the walker (pruned ones are not); links count for nothing.
        if (kind == Walker::Kind::Directory || kind == Walker::Kind::Symlink) return Walker::Action::Continue;
        // Regular files, FIFOs, devices and items that could not be read (size 0) are all files.
        offer(heap_, item);
        filesExamined_.fetch_add(1, std::memory_order_release);  // after the offer: a count never runs ahead
        return Walker::Action::Continue;
    }

private:
    BoundedTopHeap& heap_;
    std::atomic<int64_t>& filesExamined_;
};

// What the walk and the ticker share.
struct ScanState {
    explicit ScanState(int64_t limit) : heap(limit) {}

    ScanProgress snapshot(bool isFinal) const {
        // The count first: every file it includes has already been offered.
        const int64_t examined = filesExamined.load(std::memory_order_acquire);
        return ScanProgress{heap.sortedSnapshot(), examined, examined, !isFinal};
    }

    BoundedTopHeap heap;
    std::atomic<int64_t> filesExamined{0};
    // Raised when the walk is over or the consumer went away; never lowered.
    std::stop_source stop;
    // A tick is tested and sent under this lock, and the final snapshot is sent under it after the
    // flag went up: no tick can follow the final snapshot.
    std::mutex publishing;
    std::mutex sleeping;
    std::condition_variable_any tick;
};

}  // namespace

void scanLargestFiles(const FilePath& root, BoundedTopHeap& heap, std::atomic<int64_t>& filesExamined,
                      std::stop_token stop, unsigned cores) {
    // One walk from the root on every core: its workers go depth-first and steal the shallowest
    // waiting folders of each other, so one folder holding most of the tree is still shared out.
    FileVisitor visitor(heap, filesExamined);
    Walker::Options options;
    options.threads = cores;
    options.readInfo = true;
    options.prunedNames = Walker::versionControlFolderNames();
    options.stop = std::move(stop);
    options.stopCheckInterval = stopCheckInterval;
    Walker::walk(root, visitor, options);
}

Stream<ScanProgress> findLargestFilesStream(const FilePath& under, int64_t limit, const Tuning& tuning) {
    return launchScan<ScanProgress>(
        tuning.buffering, ThreadPriority::UserInitiated,
        [limit, root = under, tuning](const StreamProducer<ScanProgress>& producer,
                                      std::stop_token cancelled) {
            auto state = std::make_shared<ScanState>(limit);
            std::stop_callback forward(cancelled, [&state = *state] { state.stop.request_stop(); });
            startDetachedThread(
                ThreadPriority::Utility, [state, producer = producer, interval = tuning.tickInterval] {
                    const std::stop_token raised = state->stop.get_token();
                    while (!raised.stop_requested()) {
                        {
                            // Ends early when the flag goes up (walk over, or consumer gone).
                            std::unique_lock lock(state->sleeping);
                            state->tick.wait_for(lock, raised, interval, [] { return false; });
                        }
                        std::lock_guard lock(state->publishing);
                        if (raised.stop_requested()) return;
                        try {
                            producer.yield(state->snapshot(false));
                        } catch (const std::bad_alloc&) {
                            // No memory for this tick's copy: the walk itself meets it too, or the
                            // next tick gets through.
                        }
                    }
                });
            try {
                scanLargestFiles(root, state->heap, state->filesExamined, state->stop.get_token(),
                                 tuning.cores);
            } catch (...) {
                state->stop.request_stop();  // the ticker ends with the scan
                throw;
            }
            state->stop.request_stop();  // before the final counts are read
            std::lock_guard lock(state->publishing);
            producer.yield(state->snapshot(true));
        });
}

}  // namespace quillmere::LargestFilesScan

namespace quillmere::FileScanner {

Stream<ScanProgress> findLargestFilesStream(const FilePath& under, int64_t limit) {
    return LargestFilesScan::findLargestFilesStream(under, limit, LargestFilesScan::Tuning{});
}

std::vector<Entry> findLargestFiles(const FilePath& under, int64_t limit) {
    BoundedTopHeap heap(limit);
    std::atomic<int64_t> filesExamined{0};
    LargestFilesScan::scanLargestFiles(under, heap, filesExamined, {}, 0);
    return heap.sortedSnapshot();
}

}  // namespace quillmere::FileScanner
