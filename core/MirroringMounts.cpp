/*
 * Judges by file system type whether a mount may mirror another, and remembers the answer per
 * device. A file's mount is looked up by mount id first and by device number second, in the table
 * parsed at construction.
 */
#include "core/MirroringMounts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <array>

#include "core/VolumeInfo.h"

namespace quillmere::MirroringMounts {

namespace {

// Overlays and unions, shares of a host or a virtual machine, stacked encryption.
constexpr std::array<std::string_view, 9> mirroringTypes = {
    "overlay", "aufs", "unionfs", "shiftfs", "virtiofs", "vboxsf", "vmhgfs", "prl_fs", "ecryptfs"};

}  // namespace

bool mayShowOtherFiles(std::string_view fsType) {
    if (fsType.empty()) return true;
    if (fsType == "fuseblk") return false;
    // The dot matters: "fuse.sshfs" matches, but a type that merely begins with "fuse" does not.
    if (fsType == "fuse" || fsType.starts_with("fuse.")) return true;
    if (VolumeInfo::isNetworkFileSystem(fsType)) return true;
    return std::find(mirroringTypes.begin(), mirroringTypes.end(), fsType) != mirroringTypes.end();
}

Devices::Devices(std::string_view mountInfo) : mounts_(MountTable::parse(mountInfo)) {}

bool Devices::mayShowOtherFiles(dev_t device, const FilePath& path) {
    // The first path seen on a device settles the answer for all later ones. The map has no lock,
    // so calls on one object must not overlap.
    if (const auto known = judged_.find(device); known != judged_.end()) return known->second;
    const MountTable::Mount* mount = nullptr;
    struct statx info {};
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_MNT_ID, &info) == 0 &&
        (info.stx_mask & STATX_MNT_ID) != 0) {
        mount = MountTable::withId(mounts_, static_cast<int>(info.stx_mnt_id));
    }
    if (mount == nullptr) mount = MountTable::withDevice(mounts_, major(device), minor(device));
    const bool mirrors = mount == nullptr || MirroringMounts::mayShowOtherFiles(mount->fsType);
    judged_.emplace(device, mirrors);
    return mirrors;
}

}  // namespace quillmere::MirroringMounts
