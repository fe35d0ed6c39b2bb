#pragma once

// MirroringMounts: the mounts whose files may be another mount's files seen a second time, under
// a device and an inode of their own. An overlay shows the files of its upper and lower folders, a
// FUSE mirror (bindfs and the like) or a network share mounted from this very machine shows a
// folder that may also be reached directly, and so do virtual-machine shares and stacked
// encryption. Two paths with different (st_dev, st_ino) are then no proof of two files, so such a
// file is never taken for a copy of a file on another device: removing "the other copy" could
// remove the only one.
//
// A disk file system (ext4, btrfs, xfs, vfat, tmpfs...) and fuseblk (a disk driver in user space)
// show only their own files. An unknown mount counts as one that may mirror.

#include <sys/types.h>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/FilePath.h"
#include "core/MountTable.h"

namespace quillmere::MirroringMounts {

// Whether a mount of this type (the mount table's type field) may show another mount's files.
bool mayShowOtherFiles(std::string_view fsType);

// The devices of files a scan read, judged against one reading of the mount table.
class Devices {
public:
    // A /proc/self/mountinfo text.
    explicit Devices(std::string_view mountInfo);

    // Whether the device of `path` (a file on `device`) may show another mount's files. The mount
    // is found from the path itself (statx's mount id), since some file systems report devices of
    // their own (btrfs subvolumes, overlay layers) that the mount table does not list; each device
    // is judged once.
    bool mayShowOtherFiles(dev_t device, const FilePath& path);

private:
    std::vector<MountTable::Mount> mounts_;
    std::unordered_map<dev_t, bool> judged_;
};

}  // namespace quillmere::MirroringMounts
