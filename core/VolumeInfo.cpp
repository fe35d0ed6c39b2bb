/*
 * Builds the volume list from the text of the mount table: hidden mounts and repeats of a device
 * are dropped, the capacities of the rest are read in parallel under one deadline, and those that
 * answer are named, classed as internal or external, and sorted. The record for a single path
 * starts from the other end: its capacity comes first, and the mount id read with it picks the
 * mount. Both take their capacity, bus and label from the probes passed in. A capacity probe that
 * hangs keeps its thread and its entry in the pending set, which stops later calls from starting
 * another for that path.
 */
#include "core/VolumeInfo.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstdlib>
#include <thread>
#include <unordered_map>

#include "core/FileDescriptor.h"

namespace quillmere::VolumeInfo {

namespace {

using MountTable::Mount;

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Multiplies with saturation: a product beyond the signed 64-bit range becomes INT64_MAX instead
// of wrapping to a small or negative size.
int64_t bytes(unsigned long long count, unsigned long long unit) {
    unsigned long long product = 0;
    if (__builtin_mul_overflow(count, unit, &product) ||
        product > static_cast<unsigned long long>(INT64_MAX)) {
        return INT64_MAX;
    }
    return static_cast<int64_t>(product);
}

std::string decimal(unsigned value) {
    char digits[16];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    (void)ec;
    return std::string(digits, end);
}

// Nothing when a part of the path does not exist. realpath allocates its answer with malloc, so it
// is copied and then released with free.
std::optional<FilePath> resolved(const FilePath& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr) return std::nullopt;
    FilePath result{std::string(real)};
    std::free(real);
    return result;
}

// One read of at most 64 bytes, enough for a sysfs flag. A missing, unreadable or empty file gives
// "" alike.
std::string readSmallFile(const FilePath& path) {
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) return {};
    char buffer[64];
    ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

bool exists(const FilePath& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// Sorted because readdir promises no order, and deviceLabel takes the first entry that matches. A
// folder that cannot be opened counts as empty, which is how a device without slaves ends the
// search in isExternal.
std::vector<std::string> folderNames(const FilePath& path) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(path.c_str());
    if (dir == nullptr) return names;
    while (struct dirent* entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// The device's folder in sysfs (/sys/devices/...), symbolic links resolved.
std::optional<FilePath> sysDevice(const Mount& mount, const FilePath& sysRoot) {
    // Device 8:1 is looked up as dev/block/8:1, a link into the device tree.
    if (mount.major != 0) {
        return resolved(sysRoot.appending("dev/block/" + decimal(mount.major) + ":" + decimal(mount.minor)));
    }
    // btrfs and others report an anonymous device number; their source names the disk.
    if (mount.source.empty() || mount.source.front() != '/') return std::nullopt;
    // A source such as /dev/mapper/NAME is usually a link; resolving it gives the kernel's own
    // name (dm-0), which is what class/block lists.
    std::optional<FilePath> source = resolved(FilePath(mount.source));
    if (!source) return std::nullopt;
    return resolved(sysRoot.appending("class/block/" + source->lastComponent()));
}

// Compares whole path components from their start, so "usb2" or "mmc0" counts while a name with
// "usb" in its middle does not; "thunderbolt" may stand anywhere in a component.
bool onExternalBus(std::string_view devicePath) {
    while (!devicePath.empty()) {
        std::size_t slash = devicePath.find('/');
        std::string_view component = devicePath.substr(0, slash);
        if (startsWith(component, "usb") || startsWith(component, "mmc") ||
            component.find("thunderbolt") != std::string_view::npos) {
            return true;
        }
        // Needed before the step below: npos + 1 wraps to 0, which would remove nothing and loop
        // for ever.
        if (slash == std::string_view::npos) break;
        devicePath.remove_prefix(slash + 1);
    }
    return false;
}

bool isExternal(const FilePath& device, const FilePath& sysRoot, int depth) {
    std::string_view below = device.bytes();
    // Only the part below the root is searched, so a sysfs tree kept in a folder named "usb..."
    // does not make its devices external. Both paths must be resolved already for the prefix to
    // match.
    if (MountTable::isWithin(device, sysRoot)) below.remove_prefix(sysRoot.bytes().size());
    if (onExternalBus(below)) return true;
    // A partition's folder lies inside its disk's and has a "partition" file; the "removable" flag
    // exists on the disk alone.
    FilePath disk = exists(device.appending("partition")) ? device.parent() : device;
    // The file holds the digit and a newline, hence the prefix test.
    if (startsWith(readSmallFile(disk.appending("removable")), "1")) return true;
    // An encrypted or LVM volume lives on the disks listed as its slaves.
    if (depth >= 4) return false;
    // One external disk below is enough. The depth starts at 0, so slaves are followed through
    // four levels, which also bounds the recursion.
    for (const std::string& slave : folderNames(device.appending("slaves"))) {
        if (auto lower = resolved(sysRoot.appending("class/block/" + slave))) {
            if (isExternal(*lower, sysRoot, depth + 1)) return true;
        }
    }
    return false;
}

// udev writes unsafe bytes of a label as \xHH.
std::string decodeLabel(std::string_view name) {
    std::string label;
    for (std::size_t i = 0; i < name.size(); ++i) {
        unsigned value = 0;
        // Both digits must be present: "My\x20Disk" becomes "My Disk", while a trailing "\x4"
        // stays as written. In "\x4g" from_chars stops before the g, so the end test fails and the
        // backslash is copied as it is.
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x') {
            auto [end, ec] = std::from_chars(name.data() + i + 2, name.data() + i + 4, value, 16);
            if (ec == std::errc() && end == name.data() + i + 4) {
                label.push_back(static_cast<char>(value));
                // With the loop's own step this passes the four characters of the escape.
                i += 3;
                continue;
            }
        }
        label.push_back(name[i]);
    }
    return label;
}

// The set is allocated once and not destroyed, so it can still be read while other statics are
// torn down at exit.
const std::set<std::string_view>& hiddenTypes() {
    static const auto& types =
        *new std::set<std::string_view>{"proc",       "sysfs",       "devpts",          "devtmpfs",
                                        "cgroup",     "cgroup2",     "debugfs",         "tracefs",
                                        "securityfs", "bpf",         "pstore",          "configfs",
                                        "fusectl",    "mqueue",      "binfmt_misc",     "efivarfs",
                                        "nsfs",       "selinuxfs",   "autofs",          "tmpfs",
                                        "ramfs",      "hugetlbfs",   "rpc_pipefs",      "squashfs",
                                        "nfsd",       "sockfs",      "pipefs",          "devfs",
                                        "usbfs",      "fuse.portal", "fuse.gvfsd-fuse", "fuse.snapfuse",
                                        "fuse.lxcfs"};
    return types;
}

// Network types are settled first and never reach the device probe. Without a probe a local mount
// counts as internal.
bool isInternal(const Mount& mount, const Probes& probes) {
    if (isNetworkFileSystem(mount.fsType)) return false;
    return !(probes.isExternalDevice && probes.isExternalDevice(mount));
}

// An absent probe and an empty label both fall back to the mount point's last component.
std::string nameOf(const Mount& mount, const Probes& probes) {
    std::string label = probes.label ? probes.label(mount) : std::string();
    return label.empty() ? mount.mountPoint.lastComponent() : label;
}

// Runs the capacity probe of every path at once, each on its own thread, and waits for them
// until one common deadline. A probe that has not answered by then is left running and its
// result, when it comes, goes nowhere.
std::vector<std::optional<Capacity>> probeAll(const std::vector<FilePath>& paths, const Probes& probes) {
    // Owned jointly by the caller and each probe thread, so a late answer still has somewhere
    // valid to write after the caller has returned.
    struct Shared {
        std::mutex mutex;
        std::condition_variable answered;
        std::vector<std::optional<Capacity>> results;
        std::size_t remaining = 0;
    };
    auto shared = std::make_shared<Shared>();
    // One slot per path, in the same order, sized before a thread starts: threads fill their own
    // slot and the vector never moves under them.
    shared->results.resize(paths.size());
    if (!probes.capacity) return shared->results;
    // A fixed moment and not a span per path: ten dead mounts cost the default 300 ms together,
    // not 3 s.
    const auto deadline = std::chrono::steady_clock::now() + probes.deadline;

    for (std::size_t i = 0; i < paths.size(); ++i) {
        // A skipped path keeps its empty slot and is not counted in `remaining`, so it does not
        // hold up the wait.
        if (!probes.pending->begin(paths[i])) continue;  // still stuck from an earlier call
        {
            // Counted before the thread exists; a probe that finished first would otherwise take
            // the unsigned count below 0.
            std::lock_guard lock(shared->mutex);
            ++shared->remaining;
        }
        try {
            // Everything is captured by value because the thread may outlive this call and its
            // arguments.
            std::thread([shared, i, path = paths[i], capacity = probes.capacity, pending = probes.pending] {
                std::optional<Capacity> result;
                // An exception leaving a thread's function would end the program; here it leaves
                // the result empty, like a failed read.
                try {
                    result = capacity(path);
                } catch (...) {
                }
                // Released before the answer is announced, so a caller woken by it can probe the
                // same path again at once without finding it pending.
                pending->end(path);
                std::lock_guard lock(shared->mutex);
                shared->results[i] = result;
                --shared->remaining;
                shared->answered.notify_all();
            }).detach();
        } catch (...) {
            // The thread did not start, so both bookkeeping steps are undone: otherwise the path
            // would stay pending for good and the wait would run to its deadline.
            probes.pending->end(paths[i]);
            std::lock_guard lock(shared->mutex);
            --shared->remaining;
        }
    }
    std::unique_lock lock(shared->mutex);
    // Returns at once when the count is already 0. A timeout is no error: the slots filled so far
    // are used.
    shared->answered.wait_until(lock, deadline, [&] { return shared->remaining == 0; });
    // A copy: probes that answer later write into `shared`, which nobody reads any more.
    return shared->results;
}

// HOME wins when it is absolute, then the user database, then "/". getpwuid_r returns 0 with a
// null `found` for an unknown user, so both are tested; its strings lie in `buffer` and must be
// used while that lives.
FilePath homeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        return FilePath(home).standardized();
    }
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/') {
        return FilePath(found->pw_dir).standardized();
    }
    return FilePath("/");
}

}  // namespace

// The insertion is test and claim in one step under the lock, so of two callers asking for the
// same path only one gets true. Each true must be paired with an end(), or the path is not probed
// again.
bool PendingProbes::begin(const FilePath& path) {
    std::lock_guard lock(mutex_);
    return paths_.insert(path.bytes()).second;
}

void PendingProbes::end(const FilePath& path) {
    std::lock_guard lock(mutex_);
    paths_.erase(path.bytes());
}

// Whole names are compared: "nfs" is a network type, "nfsd" is not and is hidden by its own entry.
bool isNetworkFileSystem(std::string_view fsType) {
    static constexpr std::array<std::string_view, 17> network = {
        "nfs",        "nfs4",        "cifs",      "smb3",           "smbfs",         "ncpfs",
        "9p",         "afs",         "ceph",      "glusterfs",      "lustre",        "davfs",
        "fuse.sshfs", "fuse.rclone", "fuse.s3fs", "fuse.glusterfs", "fuse.curlftpfs"};
    return std::find(network.begin(), network.end(), fsType) != network.end();
}

bool isHidden(const Mount& mount) {
    if (hiddenTypes().count(mount.fsType) != 0) return true;
    const FilePath& point = mount.mountPoint;
    for (const char* system : {"/proc", "/sys", "/dev", "/snap", "/var/lib/snapd", "/var/lib/docker",
                               "/var/lib/containers", "/efi"}) {
        if (MountTable::isWithin(point, FilePath(system))) return true;
    }
    // Desktops mount removable disks below /run/media, so those stay visible while /run/user/1000,
    // say, is hidden.
    if (MountTable::isWithin(point, FilePath("/run")) &&
        !MountTable::isWithin(point, FilePath("/run/media"))) {
        return true;
    }
    // /boot, /boot/efi, /bootfs...
    const std::string& bytes = point.bytes();
    return startsWith(bytes, "/boot");
}

std::optional<Capacity> statVolume(const FilePath& path) {
    struct statx info {};
    // The flag keeps this query from triggering an automount at the path itself. The type is asked
    // for so that a file can be refused, the mount id so that volumeHolding can find the exact
    // mount.
    if (::statx(AT_FDCWD, path.c_str(), AT_NO_AUTOMOUNT, STATX_TYPE | STATX_MNT_ID, &info) != 0) {
        return std::nullopt;
    }
    if (!S_ISDIR(info.stx_mode)) return std::nullopt;
    struct statvfs volume {};
    if (::statvfs(path.c_str(), &volume) != 0) return std::nullopt;
    // f_blocks and f_bavail are counted in f_frsize units; f_bsize stands in when that is 0. 1000
    // blocks of 4096 make 4,096,000 bytes.
    unsigned long long unit = volume.f_frsize != 0 ? volume.f_frsize : volume.f_bsize;
    Capacity capacity;
    capacity.totalBytes = bytes(volume.f_blocks, unit);
    capacity.availableBytes = bytes(volume.f_bavail, unit);
    // A kernel that does not report mount ids leaves this bit clear; the id then stays -1 and the
    // mount is found by path.
    if ((info.stx_mask & STATX_MNT_ID) != 0) capacity.mountId = static_cast<int>(info.stx_mnt_id);
    return capacity;
}

bool deviceIsExternal(const Mount& mount, const FilePath& sysRoot) {
    // Resolved like the device path, so that isExternal can strip it as a prefix.
    std::optional<FilePath> root = resolved(sysRoot);
    std::optional<FilePath> device = sysDevice(mount, sysRoot);
    if (!root || !device) return false;  // unknown counts as internal
    return isExternal(*device, *root, 0);
}

std::string deviceLabel(const Mount& mount, const FilePath& sysRoot, const FilePath& labelFolder) {
    std::optional<FilePath> device = sysDevice(mount, sysRoot);
    if (!device) return {};
    const std::string name = device->lastComponent();
    for (const std::string& entry : folderNames(labelFolder)) {
        std::string target(PATH_MAX, '\0');
        // readlink adds no terminator and cuts a long target silently, so a completely filled
        // buffer is taken as cut and skipped. Entries that are not links fail and are skipped too.
        ssize_t n = ::readlink(labelFolder.appending(entry).c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) continue;
        target.resize(static_cast<std::size_t>(n));
        // The links are relative, such as "../../sda1", so only the last component is compared
        // with the device's name.
        if (FilePath(target).lastComponent() == name) return decodeLabel(entry);
    }
    return {};
}

// The deadline and the pending set keep their defaults. As the object is made once, a path stuck
// in one call is known to later ones.
const Probes& systemProbes() {
    static const auto& probes = *new Probes{
        .capacity = statVolume,
        .isExternalDevice = [](const Mount& mount) { return deviceIsExternal(mount, FilePath("/sys")); },
        .label =
            [](const Mount& mount) {
                return deviceLabel(mount, FilePath("/sys"), FilePath("/dev/disk/by-label"));
            },
    };
    return probes;
}

namespace {

// The mounts the volume list shows, in table order: one per device, the one showing the file
// system's own root, else the first; a later mount on the same point hides the earlier one.
std::vector<const Mount*> listedMounts(const std::vector<Mount>& mounts) {
    std::unordered_map<std::string, std::size_t> lastAtPoint;
    // Later entries overwrite earlier ones, which leaves the index of the topmost mount at each
    // point.
    for (std::size_t i = 0; i < mounts.size(); ++i) lastAtPoint[mounts[i].mountPoint.bytes()] = i;

    // These point into `mounts`, which must outlive the result.
    std::vector<const Mount*> chosen;
    std::unordered_map<uint64_t, std::size_t> byDevice;
    for (std::size_t i = 0; i < mounts.size(); ++i) {
        const Mount& mount = mounts[i];
        // Covering is judged before hiding: a tmpfs mounted over a disk's mount point removes
        // both, while a share mounted over its autofs point is kept.
        if (lastAtPoint[mount.mountPoint.bytes()] != i || isHidden(mount)) continue;
        // Major in the high half, minor in the low: 8:1 becomes 0x800000001.
        const uint64_t device = (uint64_t{mount.major} << 32) | mount.minor;
        // The slot records where the mount will stand if its device is new. A better mount later
        // replaces it in place, so the order stays that of each device's first listed mount.
        auto [slot, fresh] = byDevice.try_emplace(device, chosen.size());
        if (fresh) {
            chosen.push_back(&mount);
        } else if (chosen[slot->second]->root != "/" && mount.root == "/") {
            chosen[slot->second] = &mount;
        }
    }
    return chosen;
}

}  // namespace

std::vector<VolumeUsage> volumes(std::string_view mountInfo, const Probes& probes) {
    const std::vector<Mount> mounts = MountTable::parse(mountInfo);
    const std::vector<const Mount*> chosen = listedMounts(mounts);

    std::vector<FilePath> points;
    for (const Mount* mount : chosen) points.push_back(mount->mountPoint);
    const std::vector<std::optional<Capacity>> capacities = probeAll(points, probes);

    std::vector<VolumeUsage> result;
    std::set<std::string> roots;
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        const std::optional<Capacity>& capacity = capacities[i];
        // No answer in time and a total of 0 are both left out. Name and bus are then asked only
        // for the volumes that remain.
        if (!capacity || capacity->totalBytes < 1) continue;
        if (!roots.insert(chosen[i]->mountPoint.bytes()).second) continue;
        result.push_back({nameOf(*chosen[i], probes), chosen[i]->mountPoint, capacity->totalBytes,
                          capacity->availableBytes, isInternal(*chosen[i], probes)});
    }
    // Stable, so equal volumes keep their mount-table order.
    std::stable_sort(result.begin(), result.end(), [](const VolumeUsage& a, const VolumeUsage& b) {
        if (a.isInternal != b.isInternal) return a.isInternal;
        return a.totalBytes > b.totalBytes;
    });
    return result;
}

std::optional<VolumeUsage> volumeHolding(const FilePath& path, std::string_view mountInfo,
                                         const Probes& probes) {
    // A list of one path, for the sake of the deadline; the result has one slot per path, so
    // front() exists.
    const std::optional<Capacity> capacity = probeAll({path}, probes).front();
    if (!capacity) return std::nullopt;
    const std::vector<Mount> mounts = MountTable::parse(mountInfo);
    // The id is exact even where mounts are stacked; the search by path serves when it is unknown
    // or not in the table.
    const Mount* mount = capacity->mountId >= 0 ? MountTable::withId(mounts, capacity->mountId) : nullptr;
    if (mount == nullptr) mount = MountTable::containing(mounts, path.standardized());
    if (mount != nullptr) {
        // A second mount of a listed disk (a bind mount, a btrfs subvolume) is that disk: the
        // record names it as the list does, so the disk is shown once.
        for (const Mount* listed : listedMounts(mounts)) {
            // At most one listed mount has a given device. When none has, as for a hidden type,
            // the path's own mount is kept.
            if (listed->major == mount->major && listed->minor == mount->minor) mount = listed;
        }
    }
    // Without a mount the path stands for the volume's root and name, and counts as internal.
    if (mount == nullptr) {
        return VolumeUsage{path.lastComponent(), path, capacity->totalBytes, capacity->availableBytes, true};
    }
    return VolumeUsage{nameOf(*mount, probes), mount->mountPoint, capacity->totalBytes,
                       capacity->availableBytes, isInternal(*mount, probes)};
}

std::vector<VolumeUsage> current() { return volumes(MountTable::readCurrent(), systemProbes()); }

std::optional<VolumeUsage> mainVolume() {
    return volumeHolding(homeFolder(), MountTable::readCurrent(), systemProbes());
}

}  // namespace quillmere::VolumeInfo
