#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/FilePath.h"
#include "core/MountTable.h"
#include "core/VolumeUsage.h"

namespace quillmere::VolumeInfo {

// The visible mounted volumes, one record per volume: internal ones first, then the largest
// first, ties in mount-table order. A volume that does not answer within the deadline (a dead
// network mount) is left out. Asks the system anew at each call.
std::vector<VolumeUsage> current();

// The volume that holds the home folder, also when its total is 0; nothing when its capacity
// cannot be read in time. When the home folder lies on a second mount of a listed disk (a bind
// mount, a btrfs /home subvolume), the record is that of the listed mount, as current() gives it.
std::optional<VolumeUsage> mainVolume();

// ---- The parts below are what current() and mainVolume() are made of, open for tests. ----

struct Capacity {
    int64_t totalBytes = 0;      // f_blocks * f_frsize
    int64_t availableBytes = 0;  // f_bavail * f_frsize: what the user may still write
    int mountId = -1;            // the mount the path lies on, -1 when unknown
};

// Paths whose probe has not come back yet. They are not asked again until it does, so a dead
// mount ties up one thread, not one per call.
class PendingProbes {
public:
    bool begin(const FilePath& path);  // false when a probe of that path is still out
    void end(const FilePath& path);

private:
    std::mutex mutex_;
    std::set<std::string> paths_;
};

// What the volume list reads from the system.
struct Probes {
    // The capacity of the volume at a path; nothing when it cannot be read or the path is not a
    // folder. May block for ever: it runs on a helper thread that is never waited for beyond
    // `deadline`.
    std::function<std::optional<Capacity>(const FilePath&)> capacity;
    // Whether the disk behind a mount is removable or on a usb, mmc or thunderbolt bus.
    std::function<bool(const MountTable::Mount&)> isExternalDevice;
    // The file-system label, or "".
    std::function<std::string(const MountTable::Mount&)> label;
    std::chrono::milliseconds deadline{300};
    std::shared_ptr<PendingProbes> pending = std::make_shared<PendingProbes>();
};

// The probes of this system, shared by every call (and so is their pending set).
const Probes& systemProbes();

// The volume list of a mount table, as current() builds it.
std::vector<VolumeUsage> volumes(std::string_view mountInfo, const Probes& probes);

// The record of the volume holding `path`, as mainVolume() builds it: the capacity of `path`,
// the mount point and name of the listed mount of its device (else of its own mount).
std::optional<VolumeUsage> volumeHolding(const FilePath& path, std::string_view mountInfo,
                                         const Probes& probes);

// Whether a mount is left out of the list: kernel and memory file systems, snaps, /boot*, the
// system's own folders (/proc, /sys, /dev, /run but /run/media, container storage).
bool isHidden(const MountTable::Mount& mount);
bool isNetworkFileSystem(std::string_view fsType);

// statvfs and statx of a path (the real `capacity` probe).
std::optional<Capacity> statVolume(const FilePath& path);

// The real device probes, reading a sysfs tree and a by-label folder ("/sys",
// "/dev/disk/by-label" on the system).
bool deviceIsExternal(const MountTable::Mount& mount, const FilePath& sysRoot);
std::string deviceLabel(const MountTable::Mount& mount, const FilePath& sysRoot, const FilePath& labelFolder);

}  // namespace quillmere::VolumeInfo
