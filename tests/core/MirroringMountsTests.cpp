/*
 * Checks which file systems may show files that belong to another mount, first by type name and
 * then for a real file looked up in a made-up mount table. In doubt the answer is yes.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <string>

#include "core/MirroringMounts.h"
#include "tests/support/TempDir.h"

using namespace quillmere;
using quillmere::testing::TempDir;

// An empty type counts as mirroring. So do fuse and fuse.something but not fuseblk, so matching on
// the bare prefix "fuse" would be wrong.
TEST(MirroringMounts, WhichFileSystemsMayShowAnotherMountsFiles) {
    for (const char* mirroring :
         {"overlay", "aufs", "fuse", "fuse.bindfs", "fuse.sshfs", "fuse.fuse-overlayfs", "nfs", "nfs4",
          "cifs", "smb3", "9p", "virtiofs", "vboxsf", "ecryptfs", ""}) {
        EXPECT_TRUE(MirroringMounts::mayShowOtherFiles(mirroring)) << mirroring;
    }
    for (const char* own : {"ext4", "btrfs", "xfs", "vfat", "exfat", "ntfs3", "fuseblk", "tmpfs", "zfs"}) {
        EXPECT_FALSE(MirroringMounts::mayShowOtherFiles(own)) << own;
    }
}

TEST(MirroringMounts, AFileIsJudgedByTheMountItLiesOn) {
    TempDir temp;
    const FilePath file = temp.writeFile("f", "x");
    struct stat st {};
    ASSERT_EQ(::lstat(file.c_str(), &st), 0);
    // One line in the format of /proc/self/mountinfo: the third field is the device as
    // major:minor, and the type follows the lone dash.
    const std::string table = "999999 1 " + std::to_string(major(st.st_dev)) + ":" +
                              std::to_string(minor(st.st_dev)) + " / / rw - ext4 /dev/vda rw\n";
    // Found by its device, since its mount id is not in the table.
    EXPECT_FALSE(MirroringMounts::Devices(table).mayShowOtherFiles(st.st_dev, file));
    const std::string overlay = "999999 1 " + std::to_string(major(st.st_dev)) + ":" +
                                std::to_string(minor(st.st_dev)) + " / / rw - overlay overlay rw\n";
    // Same device and file as before; only the type differs, so it alone turns the answer.
    EXPECT_TRUE(MirroringMounts::Devices(overlay).mayShowOtherFiles(st.st_dev, file));
    // A mount the table does not know may mirror.
    EXPECT_TRUE(MirroringMounts::Devices("").mayShowOtherFiles(st.st_dev, file));
}
