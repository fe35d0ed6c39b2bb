/*
 * Tests how mount table text is parsed and how the list of volumes, and the volume holding a
 * folder, are derived from it. Most tests pass in the table as text together with probes for
 * capacity, external devices and labels, so the outcome does not depend on the machine. Others use
 * a sysfs-like tree in a TempDir, a real bind mount, or the running system. Several check that
 * volumes() and volumeHolding() agree, since the folder's volume should be one that the list also
 * shows.
 */
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "core/MountTable.h"
#include "core/VolumeInfo.h"
#include "tests/support/MountNamespace.h"
#include "tests/support/TempDir.h"

using quillmere::FilePath;
using quillmere::VolumeUsage;
using quillmere::testing::refused;
using quillmere::testing::runInMountNamespace;
using quillmere::testing::TempDir;
namespace MountTable = quillmere::MountTable;
namespace VolumeInfo = quillmere::VolumeInfo;

namespace {

constexpr int64_t GB = 1000LL * 1000 * 1000;

// Stand-ins for statvfs and the device probes, keyed by mount point or device.
struct FakeSystem {
    // Keyed by the exact path that is asked for. A path without an entry makes the probe answer
    // nullopt, the same as a failed query.
    std::map<std::string, VolumeInfo::Capacity> capacities;
    std::set<std::string> externalDevices;  // "major:minor"
    // Keyed by "major:minor" like the external devices; a device without an entry has an empty
    // label.
    std::map<std::string, std::string> labels;

    VolumeInfo::Probes probes() const {
        VolumeInfo::Probes probes;
        // The lambdas capture copies of the maps, so the probes stay valid without the FakeSystem.
        // A change made to it afterwards does not reach probes already handed out.
        probes.capacity = [capacities =
                               capacities](const FilePath& path) -> std::optional<VolumeInfo::Capacity> {
            auto found = capacities.find(path.bytes());
            if (found == capacities.end()) return std::nullopt;
            return found->second;
        };
        probes.isExternalDevice = [external = externalDevices](const MountTable::Mount& mount) {
            return external.count(std::to_string(mount.major) + ":" + std::to_string(mount.minor)) != 0;
        };
        probes.label = [labels = labels](const MountTable::Mount& mount) {
            auto found = labels.find(std::to_string(mount.major) + ":" + std::to_string(mount.minor));
            return found == labels.end() ? std::string() : found->second;
        };
        return probes;
    }
};

std::vector<std::string> ids(const std::vector<VolumeUsage>& volumes) {
    std::vector<std::string> result;
    for (const auto& volume : volumes) result.push_back(volume.id().bytes());
    return result;
}

}  // namespace

TEST(MountTable, ParsesFieldsAndEscapes) {
    // The lines carry one, two and no optional fields before the " - ", so the file system type
    // cannot be found by counting from the left. The octal escapes stand for space (040),
    // backslash (134) and tab (011).
    const std::string text =
        "28 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda rw\n"
        "61 28 8:17 / /media/u/My\\040Disk\\134x\\011y rw master:2 shared:9 - vfat /dev/sdb1 rw\n"
        "garbage line\n"
        "62 28 8:18 /sub /srv/bind rw - ext4 /dev/sdb\\0402 rw";
    const auto mounts = MountTable::parse(text);
    // The garbage line is skipped without losing the lines after it, and the last line counts
    // although it has no newline.
    ASSERT_EQ(mounts.size(), 3u);
    EXPECT_EQ(mounts[0], (MountTable::Mount{28, 1, 254, 0, "/", FilePath("/"), "ext4", "/dev/vda"}));
    EXPECT_EQ(mounts[1].mountPoint, FilePath("/media/u/My Disk\\x\ty"));
    EXPECT_EQ(mounts[1].fsType, "vfat");
    EXPECT_EQ(mounts[2].root, "/sub");
    EXPECT_EQ(mounts[2].source, "/dev/sdb 2");
    // Lookup uses the unescaped mount point. The second path shares only the beginning of that
    // name, so it belongs to the root mount, id 28.
    EXPECT_EQ(MountTable::containing(mounts, FilePath("/media/u/My Disk\\x\ty/f"))->id, 61);
    EXPECT_EQ(MountTable::containing(mounts, FilePath("/media/u/My Diskette"))->id, 28);
}

TEST(VolumeUsage, DerivedValues) {
    EXPECT_EQ((VolumeUsage{"a", FilePath("/a"), 100, 25, true}).usedBytes(), 75);
    EXPECT_DOUBLE_EQ((VolumeUsage{"a", FilePath("/a"), 100, 25, true}).usedFraction(), 0.75);
    // With 150 bytes available out of 100, the used amount would be -50; it is held at 0, and so
    // is the fraction. A total of 0 gives the fraction 0 instead of a division by zero.
    EXPECT_EQ((VolumeUsage{"a", FilePath("/a"), 100, 150, true}).usedBytes(), 0);
    EXPECT_DOUBLE_EQ((VolumeUsage{"a", FilePath("/a"), 100, 150, true}).usedFraction(), 0.0);
    EXPECT_DOUBLE_EQ((VolumeUsage{"a", FilePath("/a"), 0, 0, true}).usedFraction(), 0.0);
}

TEST(VolumeInfo, ListFromAMountTable) {
    // The rows mix mounts that belong in the list with ones that must be left out: system file
    // systems, boot partitions, a snap image, a container overlay, a bind mount of a subfolder, an
    // empty volume and a mounted file.
    const std::string table =
        "22 28 0:21 / /proc rw - proc proc rw\n"
        "23 28 0:22 / /sys rw - sysfs sysfs rw\n"
        "24 28 0:6 / /dev rw - devtmpfs udev rw\n"
        "25 28 0:23 / /run rw - tmpfs tmpfs rw\n"
        "28 1 254:0 / / rw - ext4 /dev/nvme0n1p2 rw\n"
        "29 28 259:1 / /boot rw - ext4 /dev/nvme0n1p1 rw\n"
        "30 29 259:2 / /boot/efi rw - vfat /dev/nvme0n1p3 rw\n"
        "31 28 7:1 / /snap/core22/1234 ro - squashfs /dev/loop1 ro\n"
        "32 28 254:1 /data /srv/bind rw - ext4 /dev/nvme1n1 rw\n"
        "33 28 254:1 / /home rw - ext4 /dev/nvme1n1 rw\n"
        "34 28 8:17 / /media/u/Key\\040One rw - vfat /dev/sdb1 rw\n"
        "35 28 0:50 / /mnt/nfs rw - nfs4 server:/export rw\n"
        "36 28 8:33 / /mnt/empty rw - ext4 /dev/sdc1 rw\n"
        "37 28 8:49 / /mnt/stacked rw - ext4 /dev/sdd1 rw\n"
        "38 37 8:50 / /mnt/stacked rw - ext4 /dev/sdd2 rw\n"
        "39 28 8:65 / /etc/hostname rw - ext4 /dev/sde1 rw\n"
        "40 25 0:60 / /run/media/u/Camera rw - exfat /dev/sdf1 rw\n"
        "41 28 8:81 / /mnt/nolabel rw - ext4 /dev/sdg1 rw\n"
        "42 28 8:97 / /mnt/overfull rw - ext4 /dev/sdh1 rw\n"
        "43 28 0:70 / /var/lib/docker/overlay2/abc/merged rw - overlay overlay rw\n";
    FakeSystem system;
    // These get a valid capacity on purpose, so their absence from the list has to come from what
    // the table says and not from a failed probe.
    for (const char* point : {"/proc", "/sys", "/dev", "/run", "/boot", "/boot/efi", "/snap/core22/1234",
                              "/var/lib/docker/overlay2/abc/merged"}) {
        system.capacities[point] = {10 * GB, GB};
    }
    system.capacities["/"] = {500 * GB, 100 * GB};
    // Both mounts show device 254:1, but "/srv/bind" shows only its "/data" folder. The disk is
    // listed once, under "/home", where its root is mounted.
    system.capacities["/srv/bind"] = {1000 * GB, 10 * GB};
    system.capacities["/home"] = {1000 * GB, 10 * GB};
    system.capacities["/media/u/Key One"] = {2000 * GB, 1000 * GB};
    system.capacities["/mnt/nfs"] = {4000 * GB, 0};
    // The probe succeeds here, but a total of 0 keeps the volume out of the list.
    system.capacities["/mnt/empty"] = {0, 0};
    // Two rows have this mount point, id 38 on top of id 37. The path may appear in the list just
    // once.
    system.capacities["/mnt/stacked"] = {300 * GB, 0};
    system.capacities["/run/media/u/Camera"] = {64 * GB, 0};
    system.capacities["/mnt/nolabel"] = {500 * GB, 0};
    system.capacities["/mnt/overfull"] = {20 * GB, 30 * GB};
    // "/etc/hostname" is a file: the probe answers nothing for it.
    system.externalDevices = {"8:17", "0:60"};
    // Volumes without a label take their name from the last part of the mount point, as "/home"
    // becomes "home".
    system.labels = {{"254:0", "Système"}, {"8:17", "KEY"}};

    const auto volumes = VolumeInfo::volumes(table, system.probes());
    // Internal first, then largest first; equal totals ("/" and "/mnt/nolabel") keep table order.
    EXPECT_EQ(ids(volumes),
              (std::vector<std::string>{"/home", "/", "/mnt/nolabel", "/mnt/stacked", "/mnt/overfull",
                                        "/mnt/nfs", "/media/u/Key One", "/run/media/u/Camera"}));
    // Looking up a missing id creates an empty entry, so a volume that is not listed shows up as a
    // failed name check below instead of a crash.
    std::map<std::string, VolumeUsage> byId;
    for (const auto& volume : volumes) byId[volume.id().bytes()] = volume;
    EXPECT_EQ(byId["/"].name, "Système");
    EXPECT_EQ(byId["/home"].name, "home");
    EXPECT_EQ(byId["/media/u/Key One"].name, "KEY");
    EXPECT_EQ(byId["/mnt/nolabel"].name, "nolabel");
    EXPECT_FALSE(byId["/media/u/Key One"].isInternal);
    EXPECT_FALSE(byId["/mnt/nfs"].isInternal);
    EXPECT_TRUE(byId["/mnt/nolabel"].isInternal);
    EXPECT_EQ(byId["/home"].totalBytes, 1000 * GB);
    EXPECT_EQ(byId["/home"].availableBytes, 10 * GB);
    EXPECT_EQ(byId["/mnt/overfull"].usedBytes(), 0);
    EXPECT_DOUBLE_EQ(byId["/mnt/overfull"].usedFraction(), 0.0);

    // A system that does not say whether a disk is external counts it as internal.
    auto unknown = system.probes();
    // Probes may be left unset. Without them the 2000 GB stick counts as internal, which moves it
    // to the front by size, and its name falls back to the folder "Key One".
    unknown.isExternalDevice = nullptr;
    unknown.label = nullptr;
    const auto plain = VolumeInfo::volumes(table, unknown);
    EXPECT_EQ(ids(plain).front(), "/media/u/Key One");
    EXPECT_EQ(plain.front().name, "Key One");
    EXPECT_TRUE(plain.front().isInternal);
    EXPECT_FALSE(plain.back().isInternal);  // the network share stays external
    EXPECT_EQ(plain.back().id().bytes(), "/mnt/nfs");

    EXPECT_TRUE(VolumeInfo::volumes("", system.probes()).empty());
}

TEST(VolumeInfo, VolumeHoldingAFolder) {
    const std::string table =
        "28 1 254:0 / / rw - ext4 /dev/vda rw\n"
        "33 28 254:1 / /home rw - ext4 /dev/vdb rw\n"
        "34 28 254:2 / /home/u/empty rw - ext4 /dev/vdc rw\n";
    FakeSystem system;
    // The values are total bytes, available bytes and the id of the mount that holds the folder.
    // Id 33 picks the row of "/home" directly, while -1 leaves the match to the path.
    system.capacities["/home/u"] = {100 * GB, 40 * GB, 33};
    system.capacities["/home/u/empty"] = {0, 0, 34};
    system.capacities["/home/v"] = {100 * GB, 40 * GB, -1};
    system.capacities["/nowhere"] = {7, 1, 99};
    system.labels = {{"254:1", "Données"}};

    // The url is the mount point, not the folder that was asked about, and the name is the label
    // of its device 254:1.
    EXPECT_EQ(VolumeInfo::volumeHolding(FilePath("/home/u"), table, system.probes()),
              (VolumeUsage{"Données", FilePath("/home"), 100 * GB, 40 * GB, true}));
    // Without a mount id, the longest mount point above the folder.
    EXPECT_EQ(VolumeInfo::volumeHolding(FilePath("/home/v"), table, system.probes())->url, FilePath("/home"));
    // A total of 0 still gives the record.
    EXPECT_EQ(VolumeInfo::volumeHolding(FilePath("/home/u/empty"), table, system.probes())->totalBytes, 0);
    // "/" would contain this path, but without a capacity there is no answer at all, rather than
    // the figures of another mount.
    EXPECT_EQ(VolumeInfo::volumeHolding(FilePath("/unreadable"), table, system.probes()), std::nullopt);
    // A mount the table does not know: the folder itself stands for the root.
    EXPECT_EQ(VolumeInfo::volumeHolding(FilePath("/nowhere"), "", system.probes()),
              (VolumeUsage{"nowhere", FilePath("/nowhere"), 7, 1, true}));
}

TEST(VolumeInfo, AHomeOnASecondMountOfItsDiskIsTheListedVolume) {
    // A btrfs /home subvolume (both mounts show one file system, neither its own root), and a home
    // bind-mounted from a data disk listed under its own mount point.
    struct Case {
        const char* name;
        std::string table;
        std::string home;
        // The mount id that the capacity probe reports for the home folder.
        int homeMount;
        // The mount point expected from both the lookup and the list, which differs from the mount
        // that actually holds the home.
        std::string listed;
    };
    // In the first case both mounts share device 0:30, with the roots "/@" and "/@home", and "/"
    // stands for the disk. In the second, 254:1 is mounted whole at "/data" and its "/home" folder
    // again at "/home", so "/data" stands for it.
    const Case cases[] = {
        {"btrfs subvolume",
         "28 1 0:30 /@ / rw - btrfs /dev/nvme0n1p2 rw,subvol=/@\n"
         "33 28 0:30 /@home /home rw - btrfs /dev/nvme0n1p2 rw,subvol=/@home\n"
         "34 28 8:17 / /media/u/KEY rw - vfat /dev/sdb1 rw\n",
         "/home/u", 33, "/"},
        {"bind mount",
         "28 1 254:0 / / rw - ext4 /dev/vda rw\n"
         "40 28 254:1 / /data rw - ext4 /dev/vdb rw\n"
         "41 28 254:1 /home /home rw - ext4 /dev/vdb rw\n",
         "/home/u", 41, "/data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSystem system;
        // One set of capacities serves both cases; entries for paths that a table does not mount
        // have no effect on its list.
        for (const char* point : {"/", "/home", "/data", "/media/u/KEY"})
            system.capacities[point] = {500 * GB, GB};
        system.capacities[c.home] = {500 * GB, GB, c.homeMount};
        system.labels = {{"0:30", "Système"}};
        const auto volumes = VolumeInfo::volumes(c.table, system.probes());
        const auto home = VolumeInfo::volumeHolding(FilePath(c.home), c.table, system.probes());
        ASSERT_TRUE(home.has_value());
        EXPECT_EQ(home->url, FilePath(c.listed));
        // So the Dashboard lists its disk once: as the home volume, not again among the others.
        const auto listed = std::find_if(volumes.begin(), volumes.end(),
                                         [&](const VolumeUsage& volume) { return volume.url == home->url; });
        ASSERT_NE(listed, volumes.end());
        // The label exists only in the first case. In the second the name comes from a mount
        // point, so equality shows that lookup and list chose the same one.
        EXPECT_EQ(home->name, listed->name);
        // That is "/" and the stick in the first case, "/" and "/data" in the second; "/home" adds
        // no third entry.
        EXPECT_EQ(volumes.size(), 2u);
    }
}

TEST(VolumeInfo, AHomeBindMountedFromTheSystemDiskIsTheSystemVolume) {
    TempDir temp;
    temp.makeFolder("real home");
    temp.makeFolder("home");
    const auto status = runInMountNamespace([&] {
        // The folder is on the same disk as the rest of the TempDir, but it is now reached through
        // a mount of its own that shows just a subfolder. HOME is changed in the child alone.
        if (::mount((temp / "real home").c_str(), (temp / "home").c_str(), nullptr, MS_BIND, nullptr) != 0)
            return refused;
        ::setenv("HOME", (temp / "home").c_str(), 1);
        const auto home = VolumeInfo::mainVolume();
        // A separate status, so a missing home volume can be told from one that is found but not
        // listed.
        if (!home) return 2;
        for (const VolumeUsage& volume : VolumeInfo::current()) {
            if (volume.url == home->url) return 0;
        }
        std::fprintf(stderr, "home volume %s is not listed\n", home->url.c_str());
        return 1;
    });
    if (!status) GTEST_SKIP() << "bind mounts are not allowed here";
    EXPECT_EQ(*status, 0);
}

TEST(VolumeInfo, DeadMountIsCutOffByTheDeadline) {
    const std::string table =
        "28 1 254:0 / / rw - ext4 /dev/vda rw\n"
        "35 28 0:50 / /mnt/dead rw - nfs4 server:/gone rw\n";
    struct Hang {
        std::promise<void> release;
        // Initialised from `release`, which therefore has to be declared first. A shared future
        // may be waited on by more than one thread.
        std::shared_future<void> released = release.get_future().share();
        std::atomic<int> calls{0};
    };
    // Shared ownership matters: the probe's lambda holds a copy, so the promise and the counter
    // outlive the test body if the stuck thread wakes up after it has returned.
    auto hang = std::make_shared<Hang>();
    VolumeInfo::Probes probes;
    // Healthy probes answer at once, so only the dead mount uses up this time.
    probes.deadline = std::chrono::milliseconds(500);
    probes.capacity = [hang](const FilePath& path) -> std::optional<VolumeInfo::Capacity> {
        if (path == FilePath("/mnt/dead")) {
            // Counted before the wait, so a call that never returns is still seen. The counter is
            // atomic because the probe runs on another thread than the check.
            ++hang->calls;
            hang->released.wait();  // a statvfs that never returns until the test lets it go
            return VolumeInfo::Capacity{GB, GB};
        }
        return VolumeInfo::Capacity{10 * GB, GB};
    };

    EXPECT_EQ(ids(VolumeInfo::volumes(table, probes)), (std::vector<std::string>{"/"}));
    // While the first probe is stuck, the mount is not asked again and is still left out.
    EXPECT_EQ(ids(VolumeInfo::volumes(table, probes)), (std::vector<std::string>{"/"}));
    EXPECT_EQ(VolumeInfo::volumeHolding(FilePath("/mnt/dead"), table, probes), std::nullopt);
    // Two listings and one lookup asked about the dead mount, but just the first reached the
    // probe. Otherwise each refresh would leave one more thread stuck.
    EXPECT_EQ(hang->calls.load(), 1);
    hang->release.set_value();  // the stuck thread ends on its own; nobody joins it
}

TEST(VolumeInfo, DeviceProbesReadSysfs) {
    TempDir temp;
    const FilePath sys = temp / "sys";
    // Its removable flag below is 0, as for the nvme disk, so the usb part of the path has to mark
    // it as external.
    const std::string usbDisk =
        "devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0/block/sdb";
    const std::string nvmeDisk = "devices/pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0/nvme0n1";
    // The opposite case: nothing in the path says usb, and the flag of 1 alone makes the disk
    // external.
    const std::string cardDisk = "devices/pci0000:00/0000:00:17.0/ata2/host1/target1:0:0/1:0:0:0/block/sdc";
    temp.writeFile("sys/" + usbDisk + "/removable", "0\n");
    // The removable flag lies in the disk's folder, one level above the partition, so a probe that
    // starts at sdb1 has to go up to find it.
    temp.writeFile("sys/" + usbDisk + "/sdb1/partition", "1\n");
    temp.writeFile("sys/" + nvmeDisk + "/removable", "0\n");
    temp.writeFile("sys/" + nvmeDisk + "/nvme0n1p2/partition", "2\n");
    temp.writeFile("sys/" + cardDisk + "/removable", "1\n");
    // The device-mapper folders have no removable flag and no telling path. Their answer has to
    // come from the disks linked under "slaves".
    temp.makeFolder("sys/devices/virtual/block/dm-0/slaves");
    temp.makeFolder("sys/devices/virtual/block/dm-1/slaves");
    temp.makeSymlink("sys/dev/block/8:17", "../../" + usbDisk + "/sdb1");
    temp.makeSymlink("sys/dev/block/259:2", "../../" + nvmeDisk + "/nvme0n1p2");
    temp.makeSymlink("sys/dev/block/8:32", "../../" + cardDisk);
    temp.makeSymlink("sys/dev/block/254:0", "../../devices/virtual/block/dm-0");
    temp.makeSymlink("sys/dev/block/254:1", "../../devices/virtual/block/dm-1");
    temp.makeSymlink("sys/class/block/sdb1", "../../" + usbDisk + "/sdb1");
    temp.makeSymlink("sys/class/block/nvme0n1p2", "../../" + nvmeDisk + "/nvme0n1p2");
    // Relative to the "slaves" folder, five levels up is "sys", from where the path leads down to
    // the real partition.
    temp.makeSymlink("sys/devices/virtual/block/dm-0/slaves/sdb1", "../../../../../" + usbDisk + "/sdb1");
    temp.makeSymlink("sys/devices/virtual/block/dm-1/slaves/nvme0n1p2",
                     "../../../../../" + nvmeDisk + "/nvme0n1p2");
    const FilePath labels = temp.makeFolder("by-label");
    // The link's name holds a literal \x20, which has to be read as a space. The target does not
    // exist in this tree, so the label is matched by the target's last name, "sdb1", rather than
    // by opening it.
    temp.makeSymlink("by-label/USB\\x20KEY", "../../sdb1");
    temp.makeSymlink("by-label/root", "../../nvme0n1p2");
    // An ordinary file takes the place of the device node; its name "sdb1" leads to the entry
    // under "class/block".
    const FilePath anonymousSource = temp.writeFile("dev/sdb1", "");

    auto mount = [](unsigned major, unsigned minor, std::string source = "") {
        // Sets just the three fields that identify the device; the others keep their defaults.
        MountTable::Mount m;
        m.major = major;
        m.minor = minor;
        m.source = std::move(source);
        return m;
    };
    const std::pair<MountTable::Mount, bool> cases[] = {
        {mount(8, 17), true},                           // a partition of a usb disk
        {mount(259, 2), false},                         // nvme
        {mount(8, 32), true},                           // removable flag on the disk
        {mount(254, 0), true},                          // encrypted volume on the usb disk
        {mount(254, 1), false},                         // encrypted volume on nvme
        {mount(0, 42, anonymousSource.bytes()), true},  // anonymous device, its source names the disk
        {mount(8, 99), false},                          // unknown: internal
    };
    for (const auto& [m, external] : cases) {
        EXPECT_EQ(VolumeInfo::deviceIsExternal(m, sys), external) << m.major << ":" << m.minor;
    }
    EXPECT_EQ(VolumeInfo::deviceLabel(mount(8, 17), sys, labels), "USB KEY");
    EXPECT_EQ(VolumeInfo::deviceLabel(mount(0, 42, anonymousSource.bytes()), sys, labels), "USB KEY");
    EXPECT_EQ(VolumeInfo::deviceLabel(mount(259, 2), sys, labels), "root");
    // No label link points to the whole disk sdc, so the result is an empty string.
    EXPECT_EQ(VolumeInfo::deviceLabel(mount(8, 32), sys, labels), "");
}

// The disks of the machine are unknown here, so the test checks rules that hold for a list of any
// length: positive totals, unique ids, and the order of internal before external and larger before
// smaller.
TEST(VolumeInfo, ThisSystem) {
    const auto volumes = VolumeInfo::current();
    std::set<std::string> seen;
    for (std::size_t i = 0; i < volumes.size(); ++i) {
        EXPECT_GE(volumes[i].totalBytes, 1);
        EXPECT_TRUE(seen.insert(volumes[i].id().bytes()).second);
        // Sizes are compared only between neighbours of the same kind, because the first external
        // volume may well be larger than the last internal one.
        if (i > 0 && volumes[i - 1].isInternal == volumes[i].isInternal) {
            EXPECT_GE(volumes[i - 1].totalBytes, volumes[i].totalBytes);
        }
        if (i > 0) {
            // Fails when an internal volume directly follows an external one, which is enough to
            // prove that the internal ones all come first.
            EXPECT_TRUE(volumes[i - 1].isInternal || !volumes[i].isInternal);
        }
    }
    const auto home = VolumeInfo::mainVolume();
    ASSERT_TRUE(home.has_value());
    const char* homeFolder = std::getenv("HOME");
    // Without HOME there is no folder to compare with, so the test then checks only that a main
    // volume exists.
    if (homeFolder != nullptr) {
        // The mount holding it, or the listed mount of its disk when it lies on a second one.
        EXPECT_TRUE(MountTable::isWithin(FilePath(homeFolder), home->url) ||
                    std::any_of(volumes.begin(), volumes.end(),
                                [&](const VolumeUsage& volume) { return volume.url == home->url; }));
    }
}
