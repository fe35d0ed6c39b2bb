#include "core/DirectoryWalker.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>

#include "core/FileDescriptor.h"
#include "core/FileTime.h"
#include "core/MountTable.h"
#include "core/ParallelFor.h"

namespace quillmere::DirectoryWalker {

struct WalkNode {
    // The last component; for a root, its whole path.
    std::string name;
    // The length of the whole path.
    std::size_t pathLength = 0;
    // The folder above; null for a root.
    const WalkNode* up = nullptr;

    // The length of this folder's path with one more component of `nameLength` bytes, by
    // FilePath::appending's rule (no second slash after a root that ends with one).
    std::size_t childLength(std::size_t nameLength) const {
        const bool slash = name.empty() || name.back() != '/';
        return pathLength + (slash ? 1 : 0) + nameLength;
    }

    // This folder's path, followed by `last` when it is not empty. Each name is copied once, into
    // its place: the slashes between them are the bytes left over.
    FilePath pathWith(std::string_view last) const {
        const std::size_t length = last.empty() ? pathLength : childLength(last.size());
        std::string bytes(length, '/');
        if (!last.empty()) std::memcpy(bytes.data() + length - last.size(), last.data(), last.size());
        for (const WalkNode* node = this; node; node = node->up) {
            std::memcpy(bytes.data() + node->pathLength - node->name.size(), node->name.data(),
                        node->name.size());
        }
        return FilePath(std::move(bytes));
    }
};

struct Access {
    static Item make(std::string_view name, const WalkNode& folder, const Info& info, int depth,
                     std::size_t root, int folderFd) {
        return Item(name, folder, info, depth, root, folderFd);
    }
    static FolderDone done(const WalkNode& node, int64_t total, int depth, std::size_t root,
                           FolderState state, bool holdsLinkedFiles) {
        return FolderDone(node, total, depth, root, state, holdsLinkedFiles);
    }
    static int64_t subtreeBytes(const Item& item) { return item.subtreeBytes_; }
};

FilePath Item::folder() const { return folder_->pathWith({}); }

const FilePath& Item::path() const {
    if (!path_) path_ = folder_->pathWith(name_);
    return *path_;
}

std::size_t Item::pathLength() const { return folder_->childLength(name_.size()); }

FilePath FolderDone::path() const { return node_->pathWith({}); }

std::size_t FolderDone::pathLength() const { return node_->pathLength; }

namespace {

constexpr int directoryOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// A folder the user picked may be a link to a folder (a home's Documents on another disk).
constexpr int linkedRootOpenFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
constexpr int statFlags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT;
constexpr std::size_t readBufferSize = 64 * 1024;

Kind kindOfMode(mode_t mode) {
    if (S_ISDIR(mode)) return Kind::Directory;
    if (S_ISREG(mode)) return Kind::Regular;
    if (S_ISLNK(mode)) return Kind::Symlink;
    return Kind::Other;
}

// The kind d_type tells, or nothing when the file system leaves it unknown.
std::optional<Kind> kindOfDirentType(unsigned char type) {
    switch (type) {
        case DT_DIR:
            return Kind::Directory;
        case DT_REG:
            return Kind::Regular;
        case DT_LNK:
            return Kind::Symlink;
        case DT_FIFO:
        case DT_SOCK:
        case DT_CHR:
        case DT_BLK:
            return Kind::Other;
        default:
            return std::nullopt;
    }
}

Info infoOf(const struct stat& st) {
    Info info;
    info.linkCount = static_cast<std::uint64_t>(st.st_nlink);
    info.kind = kindOfMode(st.st_mode);
    info.allocatedBytes = static_cast<int64_t>(st.st_blocks) * 512;
    info.logicalBytes = static_cast<int64_t>(st.st_size);
    info.device = st.st_dev;
    info.inode = st.st_ino;
    info.modifiedAt = FileTime::fromTimespec(st.st_mtim);
    return info;
}

// Whether the mount table must tell the file system apart: devtmpfs reports tmpfs's f_type.
bool needsMountType(decltype(statfs::f_type) fileSystemType) {
    constexpr unsigned long tmpfs = 0x01021994;
    return (static_cast<unsigned long>(fileSystemType) & 0xffffffffUL) == tmpfs;
}

// The mount table's type of a device; empty when no mount shows it.
std::string mountTypeOf(dev_t device) {
    const std::vector<MountTable::Mount> mounts = MountTable::parse(MountTable::readCurrent());
    const MountTable::Mount* mount = MountTable::withDevice(mounts, major(device), minor(device));
    return mount ? mount->fsType : std::string();
}

// Reads a directory's names with getdents64; `each(name, d_type)` may return false to stop early.
// Each name's data() is NUL-terminated (it points into the kernel's record). Returns false when the
// listing failed (at the start or half-way).
template <class Each>
bool readNames(int fd, std::vector<char>& buffer, Each&& each) {
    struct RawEntry {
        uint64_t d_ino;
        int64_t d_off;
        unsigned short d_reclen;
        unsigned char d_type;
        char d_name[1];
    };
    if (buffer.size() < readBufferSize) buffer.resize(readBufferSize);
    for (;;) {
        const long n = ::syscall(SYS_getdents64, fd, buffer.data(), buffer.size());
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        for (long offset = 0; offset < n;) {
            auto* raw = reinterpret_cast<RawEntry*>(buffer.data() + offset);
            offset += raw->d_reclen;
            const char* name = raw->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
            if (!each(std::string_view(name), raw->d_type)) return true;
        }
    }
}

// Descriptors of folders kept open so their sub-folders can be opened relative to them. Bounded
// across all walks of the process so that deep, wide trees fall back to opening by path instead of
// running out of descriptors.
std::atomic<long> heldDescriptors{0};

long descriptorBudget() {
    static const long budget = [] {
        struct rlimit limit {};
        if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 512L;
        return std::max(16L, static_cast<long>(limit.rlim_cur) / 2);
    }();
    return budget;
}

// A folder's descriptor counted against that bound while it is held.
struct HeldDescriptor {
    explicit HeldDescriptor(FileDescriptor folder) : fd(std::move(folder)) {
        heldDescriptors.fetch_add(1, std::memory_order_relaxed);
    }
    ~HeldDescriptor() { heldDescriptors.fetch_sub(1, std::memory_order_relaxed); }
    HeldDescriptor(const HeldDescriptor&) = delete;
    HeldDescriptor& operator=(const HeldDescriptor&) = delete;
    FileDescriptor fd;
};

// The files with more than one link met below a folder, each counted once in its total, by
// (st_dev, st_ino). Made only when the first such file is met, so a tree without hard links never
// builds one. A file whose every name lies below the folder is settled there: no folder outside can
// hold it, so it is not passed up.
struct LinkedFiles {
    struct Hash {
        std::size_t operator()(const std::pair<dev_t, ino_t>& id) const {
            return std::hash<std::uint64_t>{}(static_cast<std::uint64_t>(id.second) * 0x9e3779b97f4a7c15ULL ^
                                              static_cast<std::uint64_t>(id.first));
        }
    };
    struct File {
        int64_t bytes;
        std::uint64_t links;  // st_nlink
        std::uint64_t seen;   // names met below the folder
    };
    std::mutex mutex;
    std::unordered_map<std::pair<dev_t, ino_t>, File, Hash> files;

    // Drops the files whose names were all met; true when some file remains open to the outside.
    bool settle() {
        std::erase_if(files, [](const auto& file) { return file.second.seen >= file.second.links; });
        return !files.empty();
    }
};

// One folder of a walk. It lives until its whole subtree is done (`pending` counts its own listing
// plus each sub-folder not finished yet); its sub-folders hold it through `parent` (the same folder
// as WalkNode::up).
struct Node : WalkNode {
    std::shared_ptr<Node> parent;
    std::shared_ptr<HeldDescriptor> parentFd;  // to open this folder relative to its parent
    int depth = 0;
    std::size_t root = 0;
    dev_t device = 0;
    ino_t inode = 0;
    FolderState state = FolderState::Unreadable;
    std::atomic<int64_t> total{0};
    std::atomic<int32_t> pending{1};
    std::atomic<LinkedFiles*> linked{nullptr};
    // Deep down a chain, the identities of some ancestors, so that the cycle guard does not look
    // at every ancestor of every folder (the depth squared over a chain). A folder at a depth d
    // that is a multiple of indexSpan holds, sorted, those of the lowbit(d) ancestors right above
    // it (depths d - lowbit(d) to d - 1), and `indexNext` is the one at depth d - lowbit(d) (none
    // at depth 0), whose own index goes on from there: any folder reaches the root through at
    // most indexSpan - 1 direct steps and one index per bit of its depth.
    std::vector<std::pair<dev_t, ino_t>> ancestorIndex;
    const Node* indexNext = nullptr;

    static constexpr int indexSpan = 64;

    // Whether this folder (device and inode read) is one of its own ancestors.
    bool repeatsAncestor() const {
        const std::pair<dev_t, ino_t> self(device, inode);
        for (const Node* above = parent.get(); above; above = above->parent.get()) {
            if (above->device == device && above->inode == inode) return true;
            if (above->ancestorIndex.empty()) continue;
            for (const Node* indexed = above; indexed; indexed = indexed->indexNext) {
                if (std::binary_search(indexed->ancestorIndex.begin(), indexed->ancestorIndex.end(), self))
                    return true;
            }
            return false;
        }
        return false;
    }

    // Makes this folder's index of ancestors, at the depths that hold one; its ancestors have all
    // been read.
    void indexAncestors() {
        if (depth < indexSpan || depth % indexSpan != 0) return;
        const int covered = depth & -depth;
        ancestorIndex.reserve(static_cast<std::size_t>(covered));
        const Node* above = parent.get();
        for (int i = 0; i < covered; ++i, above = above->parent.get()) {
            ancestorIndex.emplace_back(above->device, above->inode);
            if (i + 1 == covered && above->depth > 0) indexNext = above;
        }
        std::sort(ancestorIndex.begin(), ancestorIndex.end());
    }

    LinkedFiles& linkedFiles() {
        LinkedFiles* files = linked.load(std::memory_order_acquire);
        if (files) return *files;
        auto made = std::make_unique<LinkedFiles>();
        if (linked.compare_exchange_strong(files, made.get(), std::memory_order_acq_rel))
            return *made.release();
        return *files;  // another worker made it first
    }

    // Records a file with several links met below this folder; false when it was counted already.
    bool countOnce(const Info& info) {
        LinkedFiles& linkedHere = linkedFiles();
        std::lock_guard lock(linkedHere.mutex);
        auto [file, added] =
            linkedHere.files.try_emplace(std::make_pair(info.device, info.inode),
                                         LinkedFiles::File{info.allocatedBytes, info.linkCount, 0});
        ++file->second.seen;
        return added;
    }

    // Takes the open linked files of a finished sub-folder; returns the bytes of those this folder
    // has counted already (to be taken off the sub-folder's total as it is added here).
    int64_t absorb(LinkedFiles& below) {
        LinkedFiles& linkedHere = linkedFiles();
        std::lock_guard lock(linkedHere.mutex);
        if (linkedHere.files.empty()) {
            linkedHere.files.swap(below.files);
            return 0;
        }
        int64_t counted = 0;
        for (const auto& [id, file] : below.files) {
            auto [here, added] = linkedHere.files.try_emplace(id, file);
            if (added) continue;
            here->second.seen += file.seen;
            counted += file.bytes;
        }
        return counted;
    }

    ~Node() {
        delete linked.load(std::memory_order_acquire);
        // Let go of a long chain of ancestors one by one rather than by nested destructors.
        std::shared_ptr<Node> above = std::move(parent);
        while (above && above.use_count() == 1) {
            // use_count() is a relaxed read: one copy released again (an acquire-release decrement)
            // orders what the other owners did with the node before they let go before our move.
            { std::shared_ptr<Node> acquire = above; }
            above = std::move(above->parent);
        }
    }
};

using NodePtr = std::shared_ptr<Node>;

// Files of a large folder handed to another worker to be read and visited, so that one folder of
// a hundred thousand files is not read by a single thread.
struct Batch {
    NodePtr node;
    std::shared_ptr<HeldDescriptor> folder;
    std::string names;  // each name followed by a NUL
};

struct Task {
    NodePtr node;                  // a folder to open and list, or
    std::unique_ptr<Batch> batch;  // files of a folder to read
    explicit operator bool() const { return node || batch; }
};

constexpr std::size_t batchSize = 512;

class Walk {
public:
    Walk(Visitor& visitor, const Options& options)
        : visitor_(visitor),
          options_(options),
          pruned_(options.prunedNames),
          checkInterval_(std::max(1u, options.stopCheckInterval)) {
        maxThreads_ = options.threads == 0 ? activeProcessorCount() : options.threads;
        workers_.reserve(maxThreads_);
        for (unsigned i = 0; i < maxThreads_; ++i) workers_.push_back(std::make_unique<Worker>());
        std::sort(pruned_.begin(), pruned_.end());
    }

    Result run(const std::vector<FilePath>& roots) {
        if (options_.stop.stop_requested()) stopped_.store(true);  // workers look only every few items
        if (!roots.empty() && !stopped_.load()) {
            guarded([&] {
                std::vector<Task> tasks;
                tasks.reserve(roots.size());
                for (std::size_t i = 0; i < roots.size(); ++i) {
                    auto node = std::make_shared<Node>();
                    node->name = roots[i].bytes();
                    node->pathLength = node->name.size();
                    node->root = i;
                    tasks.push_back(Task{std::move(node), nullptr});
                }
                push(*workers_[0], tasks, false);
                workerLoop(0);
            });
        }
        {
            std::lock_guard lock(spawnMutex_);
            closing_ = true;
        }
        wakeAll();
        for (auto& helper : helpers_) helper.join();
        if (failure_) std::rethrow_exception(failure_);
        return Result{stopped_.load(), rootTotal_.load()};
    }

private:
    // The mount table is read once per device a walk meets on tmpfs's f_type, not once per root
    // (a listing sizes each child folder as a root of its own).
    std::string mountType(dev_t device) {
        std::lock_guard lock(mountTypesMutex_);
        auto found = mountTypes_.find(device);
        if (found == mountTypes_.end()) found = mountTypes_.emplace(device, mountTypeOf(device)).first;
        return found->second;
    }

    struct Worker {
        std::mutex mutex;
        std::deque<Task> tasks;  // own end: back (depth first); thieves take the front
        std::vector<char> buffer;
        unsigned itemCount = 0;
    };

    void workerLoop(std::size_t self) {
        Worker& me = *workers_[self];
        for (;;) {
            if (stopped_.load(std::memory_order_relaxed)) return;
            Task task = popLocal(me);
            if (!task) task = steal(self);
            if (task) {
                queued_.fetch_sub(1, std::memory_order_seq_cst);
                if (task.batch) {
                    processBatch(me, *task.batch);
                } else {
                    process(me, std::move(task.node));
                }
                if (outstanding_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
                    wakeAll();
                    return;
                }
                continue;
            }
            if (outstanding_.load(std::memory_order_acquire) == 0) return;
            std::unique_lock lock(idleMutex_);
            sleepers_.fetch_add(1, std::memory_order_seq_cst);
            idle_.wait(lock, [&] {
                return queued_.load(std::memory_order_seq_cst) > 0 ||
                       outstanding_.load(std::memory_order_acquire) == 0 || stopped_.load();
            });
            sleepers_.fetch_sub(1, std::memory_order_seq_cst);
        }
    }

    Task popLocal(Worker& me) {
        std::lock_guard lock(me.mutex);
        if (me.tasks.empty()) return {};
        Task task = std::move(me.tasks.back());
        me.tasks.pop_back();
        return task;
    }

    Task steal(std::size_t self) {
        if (queued_.load(std::memory_order_seq_cst) == 0) return {};
        const std::size_t count = started_.load(std::memory_order_acquire);
        for (std::size_t i = 1; i < count; ++i) {
            Worker& victim = *workers_[(self + i) % count];
            std::lock_guard lock(victim.mutex);
            if (victim.tasks.empty()) continue;
            Task task = std::move(victim.tasks.front());  // the shallowest: the most work
            victim.tasks.pop_front();
            return task;
        }
        return {};
    }

    // Queues tasks on this worker's list and wakes or starts a worker for each task waiting beyond
    // what the sleeping workers and this one will take. `forOthers`: the pusher is busy with
    // something else, so even a single task is worth a helper.
    void push(Worker& me, std::vector<Task>& tasks, bool forOthers) {
        const auto count = static_cast<long>(tasks.size());
        outstanding_.fetch_add(count, std::memory_order_acq_rel);
        {
            std::lock_guard lock(me.mutex);
            // Reversed, so that popping from the back takes them in listing order.
            for (auto it = tasks.rbegin(); it != tasks.rend(); ++it) me.tasks.push_back(std::move(*it));
        }
        const long queued = queued_.fetch_add(count, std::memory_order_seq_cst) + count;
        const long sleeping = sleepers_.load(std::memory_order_seq_cst);
        if (sleeping > 0) {
            std::lock_guard lock(idleMutex_);
            idle_.notify_all();
        }
        const long unclaimed = queued - sleeping - (forOthers ? 0 : 1);
        if (unclaimed > 0) startHelpers(unclaimed);
    }

    // Someone could take work off this worker's hands right now.
    bool helpAvailable() const {
        return sleepers_.load(std::memory_order_relaxed) > 0 ||
               started_.load(std::memory_order_relaxed) < maxThreads_.load(std::memory_order_relaxed);
    }

    // Starts up to `wanted` more workers, within the walk's thread limit.
    void startHelpers(long wanted) {
        if (started_.load(std::memory_order_relaxed) >= maxThreads_.load(std::memory_order_relaxed)) return;
        std::lock_guard lock(spawnMutex_);
        for (; wanted > 0; --wanted) {
            const std::size_t index = started_.load(std::memory_order_relaxed);
            if (closing_ || index >= maxThreads_.load(std::memory_order_relaxed)) return;
            try {
                helpers_.emplace_back([this, index] { guarded([&] { workerLoop(index); }); });
                started_.store(index + 1, std::memory_order_release);
            } catch (const std::system_error&) {
                maxThreads_.store(static_cast<unsigned>(index));  // no more threads to be had
                return;
            }
        }
    }

    // Runs a worker's part; an exception (out of memory, or thrown by the visitor) stops the whole
    // walk and is kept for run() to throw once every worker has ended.
    template <class Body>
    void guarded(Body&& body) {
        try {
            body();
        } catch (...) {
            {
                std::lock_guard lock(failureMutex_);
                if (!failure_) failure_ = std::current_exception();
            }
            requestStop();
        }
    }

    void wakeAll() {
        std::lock_guard lock(idleMutex_);
        idle_.notify_all();
    }

    void requestStop() {
        stopped_.store(true);
        wakeAll();
    }

    bool isPruned(std::string_view name) const {
        return !pruned_.empty() && std::binary_search(pruned_.begin(), pruned_.end(), name);
    }

    // Counts an item towards the stop check; true when the walk is stopping.
    bool stopping(Worker& me) {
        if (++me.itemCount % checkInterval_ == 0 && options_.stop.stop_requested()) requestStop();
        return stopped_.load(std::memory_order_relaxed);
    }

    // Visits one item of `node`'s folder and records what it adds to the folder: a sub-folder to
    // enter, or bytes. False when the visitor stops the walk.
    bool handleItem(const NodePtr& node, int fd, std::string_view name, const Info& info,
                    std::vector<Task>& children, int64_t& bytes) {
        Item item = Access::make(name, *node, info, node->depth + 1, node->root, fd);
        const Action action = visitor_.visit(item);
        if (action == Action::Stop) {
            requestStop();
            return false;
        }
        if (info.kind == Kind::Directory) {
            if (action == Action::Continue && !isPruned(name)) {
                auto child = std::make_shared<Node>();
                child->name = name;
                child->pathLength = node->childLength(name.size());
                child->up = node.get();
                child->parent = node;
                child->depth = node->depth + 1;
                child->root = node->root;
                children.push_back(Task{std::move(child), nullptr});
            } else {
                bytes += Access::subtreeBytes(item);
            }
        } else if (options_.readInfo && (info.linkCount <= 1 || node->countOnce(info))) {
            bytes += info.allocatedBytes;
        }
        return true;
    }

    // Reads and visits NUL-separated names of `node`'s folder; false when the walk is stopping.
    bool readNamed(Worker& me, const NodePtr& node, int fd, const std::string& names,
                   std::vector<Task>& children, int64_t& bytes) {
        for (std::size_t at = 0; at < names.size();) {
            const char* name = names.c_str() + at;
            const std::size_t length = std::strlen(name);
            at += length + 1;
            if (stopping(me)) return false;
            if (!handleItem(node, fd, std::string_view(name, length), readInfoAt(fd, name), children,
                            bytes)) {
                return false;
            }
        }
        return true;
    }

    // Hands the sub-folders found in `node`'s folder to the workers.
    void queueChildren(Worker& me, const NodePtr& node, std::vector<Task>& children,
                       const std::shared_ptr<HeldDescriptor>& folder) {
        if (children.empty()) return;
        for (auto& child : children) child.node->parentFd = folder;
        node->pending.fetch_add(static_cast<int32_t>(children.size()), std::memory_order_relaxed);
        push(me, children, false);
    }

    void process(Worker& me, NodePtr node) {
        int fd;
        if (node->parentFd) {
            fd = ::openat(node->parentFd->fd.get(), node->name.c_str(), directoryOpenFlags);
            node->parentFd.reset();
        } else if (node->depth == 0) {
            fd = ::open(node->name.c_str(),
                        options_.followRootLinks ? linkedRootOpenFlags : directoryOpenFlags);
        } else if (node->pathLength < PATH_MAX) {
            fd = ::open(node->pathWith({}).c_str(), directoryOpenFlags);  // descriptors ran short
        } else {
            fd = -1;  // no path can open it: not worth building one
        }
        if (fd < 0) return complete(std::move(node));
        FileDescriptor folder(fd);

        struct stat st {};
        if (::fstat(fd, &st) != 0) return complete(std::move(node));
        node->device = st.st_dev;
        node->inode = st.st_ino;
        if (node->repeatsAncestor()) {
            node->state = FolderState::Cycle;
            return complete(std::move(node));
        }
        if (!node->parent || node->parent->device != st.st_dev) {
            struct statfs fs {};
            if (::fstatfs(fd, &fs) == 0 &&
                isPseudoFileSystem(static_cast<long>(fs.f_type),
                                   needsMountType(fs.f_type) ? mountType(st.st_dev) : std::string())) {
                node->state = FolderState::PseudoFileSystem;
                return complete(std::move(node));
            }
        }

        node->indexAncestors();

        // Sub-folders and batches use the folder's descriptor after this worker is done with it,
        // while the process has descriptors to spare; otherwise sub-folders open by path (which
        // fails only beyond PATH_MAX) and no batch is handed out.
        std::shared_ptr<HeldDescriptor> shared;
        auto share = [&] {
            if (!shared && heldDescriptors.load(std::memory_order_relaxed) < descriptorBudget()) {
                shared = std::make_shared<HeldDescriptor>(std::move(folder));
            }
            return shared != nullptr;
        };

        int64_t localBytes = 0;
        std::vector<Task> children;
        std::string pending;  // files waiting to be read, NUL-separated
        std::size_t pendingCount = 0;
        bool abandoned = false;
        const bool listed = readNames(fd, me.buffer, [&](std::string_view name, unsigned char type) {
            if (stopping(me)) {
                abandoned = true;
                return false;
            }
            const std::optional<Kind> kind = kindOfDirentType(type);
            if (kind && *kind != Kind::Directory && options_.readInfo) {
                pending.append(name);
                pending.push_back('\0');
                if (++pendingCount < batchSize) return true;
                pendingCount = 0;
                if (helpAvailable() && share()) {
                    std::vector<Task> batch;
                    batch.push_back(
                        Task{nullptr, std::make_unique<Batch>(Batch{node, shared, std::move(pending)})});
                    pending.clear();
                    node->pending.fetch_add(1, std::memory_order_relaxed);
                    push(me, batch, true);
                    return true;
                }
                const bool going = readNamed(me, node, fd, pending, children, localBytes);
                pending.clear();
                abandoned = !going;
                return going;
            }
            Info info;
            if (kind) {
                info.kind = *kind;
            } else {
                info = readInfoAt(fd, name.data());
            }
            abandoned = !handleItem(node, fd, name, info, children, localBytes);
            return !abandoned;
        });
        if (!abandoned && !pending.empty())
            abandoned = !readNamed(me, node, fd, pending, children, localBytes);
        if (abandoned) return;  // the walk is stopping: this folder is never reported
        node->state = listed ? FolderState::Read : FolderState::Unreadable;
        node->total.fetch_add(localBytes, std::memory_order_relaxed);
        if (!children.empty()) share();
        queueChildren(me, node, children, shared);
        complete(std::move(node));
    }

    void processBatch(Worker& me, Batch& batch) {
        int64_t bytes = 0;
        std::vector<Task> children;  // only if a file turned into a folder since it was listed
        if (!readNamed(me, batch.node, batch.folder->fd.get(), batch.names, children, bytes)) return;
        batch.node->total.fetch_add(bytes, std::memory_order_relaxed);
        queueChildren(me, batch.node, children, batch.folder);
        complete(std::move(batch.node));
    }

    // Drops one pending count of a folder; the last one reports the folder and passes its total up.
    void complete(NodePtr node) {
        while (node) {
            if (node->pending.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
            const int64_t total = node->total.load(std::memory_order_relaxed);
            LinkedFiles* linked = node->linked.load(std::memory_order_acquire);
            const bool holdsLinkedFiles = linked && linked->settle();
            visitor_.folderDone(
                Access::done(*node, total, node->depth, node->root, node->state, holdsLinkedFiles));
            NodePtr parent = std::move(node->parent);
            if (parent) {
                const int64_t countedAbove = holdsLinkedFiles ? parent->absorb(*linked) : 0;
                parent->total.fetch_add(total - countedAbove, std::memory_order_relaxed);
            } else {
                rootTotal_.fetch_add(total, std::memory_order_relaxed);
            }
            node = std::move(parent);
        }
    }

    std::mutex mountTypesMutex_;
    std::unordered_map<dev_t, std::string> mountTypes_;
    Visitor& visitor_;
    const Options& options_;
    std::vector<std::string> pruned_;
    const unsigned checkInterval_;
    std::atomic<unsigned> maxThreads_{1};
    std::vector<std::unique_ptr<Worker>> workers_;

    std::atomic<long> outstanding_{0};  // tasks queued or running
    std::atomic<long> queued_{0};       // tasks waiting in some worker's list
    std::atomic<long> sleepers_{0};
    std::atomic<bool> stopped_{false};
    std::atomic<int64_t> rootTotal_{0};
    std::mutex idleMutex_;
    std::condition_variable idle_;

    std::mutex spawnMutex_;
    bool closing_ = false;
    std::atomic<std::size_t> started_{1};  // the calling thread is worker 0
    std::vector<std::thread> helpers_;

    std::mutex failureMutex_;
    std::exception_ptr failure_;  // the first exception of any worker
};

}  // namespace

Info readInfo(const FilePath& path) { return readInfoAt(AT_FDCWD, path.c_str()); }

Info readInfoAt(int directoryFd, const char* name) {
    struct stat st {};
    if (::fstatat(directoryFd, name, &st, statFlags) != 0) return Info{};
    return infoOf(st);
}

std::optional<std::vector<ListedItem>> list(const FilePath& folder, bool withInfo) {
    const int fd = ::open(folder.c_str(), linkedRootOpenFlags);
    if (fd < 0) return std::nullopt;
    const FileDescriptor descriptor(fd);
    std::vector<ListedItem> items;
    std::vector<bool> unknown;
    std::vector<char> buffer;
    const bool listed = readNames(fd, buffer, [&](std::string_view name, unsigned char type) {
        ListedItem item{std::string(name), Info{}};
        const std::optional<Kind> kind = kindOfDirentType(type);
        item.info.kind = kind.value_or(Kind::Unreadable);
        unknown.push_back(!kind);
        items.push_back(std::move(item));
        return true;
    });
    if (!listed) return std::nullopt;

    auto readOne = [&](std::size_t i) {
        if (withInfo || unknown[i]) items[i].info = readInfoAt(fd, items[i].name.c_str());
    };
    constexpr std::size_t chunk = 512;
    if (withInfo && items.size() > 4 * chunk) {
        const std::size_t chunks = (items.size() + chunk - 1) / chunk;
        parallelFor(chunks, [&](std::size_t c) {
            const std::size_t end = std::min(items.size(), (c + 1) * chunk);
            for (std::size_t i = c * chunk; i < end; ++i) readOne(i);
        });
    } else {
        for (std::size_t i = 0; i < items.size(); ++i) readOne(i);
    }
    return items;
}

Result walk(const std::vector<FilePath>& roots, Visitor& visitor, const Options& options) {
    Walk walk(visitor, options);
    return walk.run(roots);
}

Result walk(const FilePath& root, Visitor& visitor, const Options& options) {
    return walk(std::vector<FilePath>{root}, visitor, options);
}

const std::vector<std::string>& versionControlFolderNames() {
    static const auto& names = *new std::vector<std::string>{".git", ".hg", ".svn"};
    return names;
}

bool isPseudoFileSystem(long type, std::string_view mountType) {
    if (mountType == "devtmpfs") return true;
    switch (static_cast<unsigned long>(type) & 0xffffffffUL) {
        case 0x9fa0:      // proc
        case 0x62656572:  // sysfs
        case 0x1cd1:      // devpts
        case 0x27e0eb:    // cgroup
        case 0x63677270:  // cgroup2
        case 0x64626720:  // debugfs
        case 0x74726163:  // tracefs
        case 0x73636673:  // securityfs
        case 0xcafe4a11:  // bpf
        case 0x6165676c:  // pstore
        case 0x62656570:  // configfs
        case 0x65735543:  // fusectl
        case 0x19800202:  // mqueue
        case 0x42494e4d:  // binfmt_misc
        case 0xde5e81e4:  // efivarfs
        case 0x6e736673:  // nsfs
        case 0xf97cff8c:  // selinuxfs
        case 0x0187:      // autofs
            return true;
        default:
            return false;
    }
}

}  // namespace quillmere::DirectoryWalker
