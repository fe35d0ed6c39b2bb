#include "core/FileRemover.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <optional>
#include <utility>

#include "core/FileDescriptor.h"
#include "core/FileOperationError.h"
#include "core/FileTime.h"
#include "core/ItemLocation.h"
#include "core/ParentFolders.h"
#include "core/SystemMessage.h"
#include "core/Trash.h"

namespace quillmere::FileRemover {

namespace {

constexpr const char* unknownFailureMessage = "L'opération a échoué.";

using Node = ParentFolders::Item;

struct Child {
    std::string name;
    unsigned char type;
};

// A folder being emptied: its descriptor (let go while it is far above the folder being emptied),
// the names it held when opened and the next one to handle.
struct Frame {
    FileDescriptor fd;
    dev_t device = 0;
    ino_t inode = 0;
    std::string name;
    std::vector<Child> children;
    std::size_t next = 0;
};

// The whole listing is read before anything is deleted, so deleting never disturbs the reading.
int readChildren(int fd, std::vector<Child>& children) {
    FileDescriptor copy(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
    if (!copy.valid()) return errno;
    DIR* dir = ::fdopendir(copy.get());
    if (dir == nullptr) return errno;  // the copy closes with its owner
    copy.release();                    // the DIR closes it now
    int error = 0;
    for (;;) {
        errno = 0;
        struct dirent* entry = ::readdir(dir);
        if (entry == nullptr) {
            error = errno;
            break;
        }
        std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        children.push_back({std::string(name), entry->d_type});
    }
    ::closedir(dir);
    return error;
}

// How many folders of the stack keep their descriptors: a small share of the open-file limit, so
// that a tree of any depth goes with the descriptors the process can spare.
std::size_t heldFolderLimit() {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 64;
    return std::clamp<std::size_t>(static_cast<std::size_t>(limit.rlim_cur / 8), 2, 64);
}

class Deletion {
public:
    // Empties and removes the folder `name` of `dir`, depth first on an explicit stack.
    void removeFolder(int dir, const std::string& name, const Node& node) {
        root_ = dir;
        enter(dir, name, node);
        while (!stack_.empty()) {
            Frame& top = stack_.back();
            if (top.next == top.children.size()) {
                if (stack_.size() >= 2 && held_ == stack_.size() - 1 && !reopenParent()) break;
                std::string done = std::move(top.name);
                stack_.pop_back();  // closes the folder before it is removed
                int holder = stack_.empty() ? root_ : stack_.back().fd.get();
                if (::unlinkat(holder, done.c_str(), AT_REMOVEDIR) != 0) note(errno);
                continue;
            }
            const int folder = top.fd.get();
            const dev_t device = top.device;
            const Child child = std::move(top.children[top.next++]);
            if (child.type == DT_DIR || child.type == DT_UNKNOWN) {
                Node inner = ParentFolders::inspect(folder, child.name.c_str());
                if (inner.error != 0) {
                    if (inner.error != ENOENT) note(inner.error);
                    continue;
                }
                if (S_ISDIR(inner.mode)) {
                    if (inner.mountRoot || inner.device != device) {
                        note(FileOperationError(EBUSY, mountBelowMessage));
                    } else {
                        enter(folder, child.name, inner);  // may grow the stack: `top` is not used after
                    }
                    continue;
                }
            }
            if (::unlinkat(folder, child.name.c_str(), 0) != 0 && errno != ENOENT) note(errno);
        }
        if (first_) throw *first_;
    }

private:
    // Opens again the folder that holds the top of the stack, through the top's "..": a step that
    // follows no link and, the top being no mount point, stays on its mount. It must be the very
    // folder entered before, which a move of the top elsewhere would change.
    bool reopenParent() {
        Frame& parent = stack_[stack_.size() - 2];
        FileDescriptor fd(
            ::openat(stack_.back().fd.get(), "..", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat opened {};
        if (!fd.valid() || ::fstat(fd.get(), &opened) != 0) {
            note(errno);
            return false;
        }
        if (opened.st_dev != parent.device || opened.st_ino != parent.inode) {
            note(FileOperationError(EAGAIN, changedMessage));
            return false;
        }
        parent.fd = std::move(fd);
        --held_;
        return true;
    }

    void note(int error) { note(FileOperationError(error)); }
    void note(const FileOperationError& error) {
        if (!first_) first_ = error;
    }

    void enter(int dir, const std::string& name, const Node& node) {
        FileDescriptor fd(::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!fd.valid()) {
            int error = errno;
            // An unreadable folder that is empty can still go.
            if (::unlinkat(dir, name.c_str(), AT_REMOVEDIR) != 0) note(error);
            return;
        }
        struct stat opened {};
        if (::fstat(fd.get(), &opened) != 0) {
            note(errno);
            return;
        }
        if (opened.st_dev != node.device || opened.st_ino != node.inode) {
            note(FileOperationError(EAGAIN, changedMessage));
            return;
        }
        Frame frame;
        frame.fd = std::move(fd);
        frame.device = node.device;
        frame.inode = node.inode;
        frame.name = name;
        if (int error = readChildren(frame.fd.get(), frame.children); error != 0) {
            note(error);
            return;
        }
        stack_.push_back(std::move(frame));
        if (stack_.size() - held_ > heldLimit_) stack_[held_++].fd = FileDescriptor();
    }

    int root_ = -1;
    const std::size_t heldLimit_ = heldFolderLimit();
    std::vector<Frame> stack_;
    std::size_t held_ = 0;  // the frames from this index up hold their descriptors
    std::optional<FileOperationError> first_;
};

// Deletes the entry `name` of `folder`, read as `node`.
void deleteAt(const ParentFolders::Folder& folder, const std::string& name, const Node& node) {
    if (!S_ISDIR(node.mode)) {
        if (::unlinkat(folder.fd(), name.c_str(), 0) != 0) throw FileOperationError(errno);
        return;
    }
    // Emptying a mount point would wipe another volume; it could not be removed anyway.
    if (node.mountRoot || node.device != folder.device()) throw FileOperationError(EBUSY, mountPointMessage);
    Deletion().removeFolder(folder.fd(), name, node);
}

// One item's failure, with the message the user reads.
template <class Body>
void attempt(const FilePath& url, RemovalResult& result, Body body) {
    try {
        body();
    } catch (const FileOperationError& error) {
        result.failures.push_back({url, error.message()});
    } catch (const std::bad_alloc&) {
        result.failures.push_back({url, SystemMessage::describe(ENOMEM)});
    } catch (...) {
        result.failures.push_back({url, unknownFailureMessage});
    }
}

// A removal batch. `asListed`: each item must still be what its scan saw (its kind, and its device
// and inode where known); otherwise whatever the path holds is removed.
RemovalResult removeItems(const std::vector<RemovalTarget>& items, bool permanently, bool asListed,
                          const RemovalOptions& options) {
    RemovalResult result;
    ParentFolders folders(options.scope);
    std::optional<Trash::Batch> trash;
    std::size_t handled = 0;
    for (const RemovalTarget& item : items) {
        ItemLocation where;
        std::optional<mode_t> reached;  // the kind of what was read at the item's place
        attempt(item.url, result, [&] {
            where = ItemLocation::of(item.url);
            const ParentFolders::Folder& folder = folders.holding(where);
            const Node node = folder.inspect(where.name);
            if (node.error != 0) throw FileOperationError(node.error);
            reached = node.mode;
            if (asListed && (S_ISDIR(node.mode) != item.isDirectory ||
                             (item.identity.known() &&
                              (node.device != item.identity.device || node.inode != item.identity.inode)))) {
                throw FileOperationError(ESTALE, changedSinceScanMessage);
            }
            if (permanently) {
                deleteAt(folder, where.name, node);
            } else {
                if (!trash) trash.emplace();
                FilePath inTrash = trash->moveToTrash(folder, where.name, node);
                TrashedItem trashed{item.url, std::move(inTrash), FileIdentity{node.device, node.inode}, {}};
                if (node.born) trashed.bornAt = FileTime::fromTimespec(*node.born);
                result.trashed.push_back(std::move(trashed));
            }
            result.removed.push_back(item.url);
        });
        // Folders kept open below a folder that went, or that a failed deletion left half empty,
        // are let go.
        if (reached) folders.forget(where, *reached);
        if (options.progress) options.progress(++handled);
    }
    return result;
}

}  // namespace

void deletePermanently(const FilePath& url) {
    const ItemLocation where = ItemLocation::of(url);
    ParentFolders folders;
    const ParentFolders::Folder& folder = folders.holding(where);
    const Node node = folder.inspect(where.name);
    if (node.error != 0) throw FileOperationError(node.error);
    deleteAt(folder, where.name, node);
}

void moveToTrash(const FilePath& url) { Trash::moveToTrash(url); }

RemovalResult remove(const std::vector<FilePath>& urls, bool permanently) {
    std::vector<RemovalTarget> items;
    items.reserve(urls.size());
    for (const FilePath& url : urls) items.push_back({url, false, {}});
    return removeItems(items, permanently, false, RemovalOptions{});
}

RemovalResult remove(const std::vector<RemovalTarget>& items, bool permanently,
                     const RemovalOptions& options) {
    return removeItems(items, permanently, true, options);
}

RemovalResult moveToTrash(const std::vector<FilePath>& urls) { return remove(urls, false); }

RemovalResult restore(const std::vector<TrashedItem>& items) { return restore(items, RemovalOptions{}); }

RemovalResult restore(const std::vector<TrashedItem>& items, const RemovalOptions& options) {
    RemovalResult result;
    std::optional<Trash::Batch> trash;
    std::size_t handled = 0;
    // Last item first, as a batch is undone: an item trashed before the folder that held it can
    // only go back once that folder is back. The lists are then turned back to input order.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        const TrashedItem& item = *it;
        attempt(item.original, result, [&] {
            if (!trash) trash.emplace();
            trash->restore(item);
            result.removed.push_back(item.original);
        });
        if (options.progress) options.progress(++handled);
    }
    std::reverse(result.removed.begin(), result.removed.end());
    std::reverse(result.failures.begin(), result.failures.end());
    return result;
}

}  // namespace quillmere::FileRemover
