#pragma once

#include <sys/types.h>

#include <time.h>

#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <string>

#include "core/FileDescriptor.h"
#include "core/FilePath.h"
#include "core/ItemLocation.h"

namespace quillmere {

// The folders that hold the items of one batch of removals or restores, each opened once and kept
// open while the batch runs, so that the items of one folder cost no further lookup of its path.
//
// Without a scope a folder is opened by its path as it stands, links included. With a scope (the
// folder the user picked) the scope is opened once by its path, so a link there is followed once,
// and each folder below it is opened from the one above without following a link: an item that
// does not lie below the scope is refused (EINVAL), one with a link or something other than a
// folder on the way is refused as changed since its scan.
//
// A batch's own state, for the one thread that runs the batch; it keeps a bounded number of
// descriptors whatever the batch holds.
class ParentFolders {
public:
    // One entry of a folder as it is now, read without following a link or triggering an
    // automount.
    struct Item {
        int error = 0;  // errno of the reading; the other fields are meaningful only when 0
        mode_t mode = 0;
        dev_t device = 0;
        ino_t inode = 0;
        bool mountRoot = false;               // the root of a mount, a bind mount of the same device included
        std::optional<struct timespec> born;  // where the file system keeps a birth time
    };

    // An open folder, with what the batch learns about it once.
    class Folder {
    public:
        // `realPath` when already known (a folder reached from one whose path is known, through no
        // link), else read from the kernel on first use.
        Folder(FileDescriptor fd, dev_t device, ino_t inode, FilePath reachedAs,
               std::optional<FilePath> realPath = std::nullopt);

        int fd() const { return fd_.get(); }
        dev_t device() const { return device_; }
        ino_t inode() const { return inode_; }
        // Its absolute path as the kernel names it, links resolved; read on first use.
        const FilePath& realPath() const;
        // The id of the mount it lies on; nothing when the kernel does not tell. Read on first use.
        std::optional<int> mountId() const;
        Item inspect(const std::string& name) const;

    private:
        FileDescriptor fd_;
        dev_t device_;
        ino_t inode_;
        FilePath reachedAs_;
        mutable std::optional<FilePath> realPath_;
        mutable std::optional<std::optional<int>> mountId_;
    };

    explicit ParentFolders(std::optional<FilePath> scope = std::nullopt);

    // The open folder that holds the item at `where`. Throws FileOperationError.
    const Folder& holding(const ItemLocation& where);

    // The item at `where`, of kind `mode`, was just moved away or deleted: folders reached
    // through it are let go.
    void forget(const ItemLocation& where, mode_t mode);

    // The entry `name` of the open folder `dir`, read without following a link or an automount.
    static Item inspect(int dir, const char* name);

    // The absolute path the kernel gives for an open descriptor, links resolved; `fallback`
    // standardized when it gives none (a folder deleted meanwhile, no /proc).
    static FilePath kernelPath(int fd, const FilePath& fallback);

private:
    const Folder& remember(std::string key, Folder folder);
    const Folder& scopeFolder();
    const Folder& holdingBelowScope(const ItemLocation& where);

    std::optional<FilePath> scope_;
    std::optional<Folder> scopeFolder_;
    std::map<std::string, Folder> folders_;  // by path (no scope) or path below the scope
    std::deque<std::string> opened_;         // keys in the order they were opened, to let the oldest go
    std::size_t limit_;
};

}  // namespace quillmere
