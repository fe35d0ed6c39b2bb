/*
 * Moves items to the trash, restores them and deletes them for good, mostly on file systems
 * mounted just for the test. The mount tests build their folders in a TempDir, then pass a lambda
 * to expectInNamespace, whose int result is the verdict: 0 for success, 1 from CHILD_CHECK,
 * `refused` when a mount is not permitted. Inside the lambda the mounts have to come first,
 * because a file written earlier would be hidden beneath them. Tests that move items to the trash
 * point XDG_DATA_HOME at a temporary folder before doing so. MountedFolders supplies the layout
 * that the last two tests share.
 */
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "core/FileRemover.h"
#include "core/SystemMessage.h"
#include "core/Trash.h"
#include "tests/support/MountNamespace.h"
#include "tests/support/TempDir.h"

using quillmere::FilePath;
using quillmere::testing::exists;
using quillmere::testing::TempDir;
namespace FileRemover = quillmere::FileRemover;
namespace Trash = quillmere::Trash;

namespace {

// Checks inside a forked child, where gtest's assertions would not reach the parent.
#define CHILD_CHECK(condition)                                                                 \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            return 1;                                                                          \
        }                                                                                      \
    } while (0)

// Each call creates a separate tmpfs, so items below `at` are on another file system than the
// TempDir around it. False means the mount failed, which the tests report as `refused` rather than
// as a failed check.
bool mountMemory(const FilePath& at) {
    return ::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=8m,mode=0755") == 0;
}

std::string recordPath(const FilePath& inTrash) {
    FilePath record =
        inTrash.parent().parent().appending("info").appending(inTrash.lastComponent() + ".trashinfo");
    std::ifstream in(record.bytes(), std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // Searching backwards from position 0 can match only at the start of the line, and
        // substr(5) drops "Path=". The first such line decides. A value that cannot be decoded
        // becomes "<malformed>", so a failed check can be told from a missing record.
        if (line.rfind("Path=", 0) == 0) return Trash::decodePath(line.substr(5)).value_or("<malformed>");
    }
    return "<none>";
}

// GTEST_SKIP returns from this helper alone, not from the test that called it. Statements after
// the call still run when no namespace is available, so they must hold without the mounts too.
void expectInNamespace(const std::function<int()>& body) {
    auto status = quillmere::testing::runInMountNamespace(body);
    if (!status) GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(*status, 0);
}

}  // namespace

TEST(Trash, PathEncodingRoundTrips) {
    // Encoding works on bytes, not characters: the two bytes of "é" become two escapes, and 0xff
    // 0xfe, which is not valid UTF-8, still survives the round trip. Slashes stay as they are, so
    // the text keeps its folder structure.
    const std::pair<std::string, std::string> cases[] = {
        {"/home/a/plain-name_1.txt~", "/home/a/plain-name_1.txt~"},
        {"/a b/c", "/a%20b/c"},
        {"/x/100%+&=?#", "/x/100%25%2B%26%3D%3F%23"},
        {"/x/\xff\xfe\n", "/x/%FF%FE%0A"},
        {"/x/\xc3\xa9t\xc3\xa9", "/x/%C3%A9t%C3%A9"},
        {"relative/dir/f", "relative/dir/f"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(Trash::encodePath(bytes), text);
        EXPECT_EQ(Trash::decodePath(text), bytes);
    }
    // The encoder writes upper-case hex digits, but the decoder has to accept lower case as well,
    // so this case is checked in one direction only.
    EXPECT_EQ(Trash::decodePath("%c3%a9"), "\xc3\xa9");
    // "%" and "%4" end before two digits are read, while "/a%zz" and "%G0" hold characters that
    // are not hex digits. Each must give nullopt, not a partly decoded path.
    for (const char* malformed : {"%", "%4", "/a%zz", "%G0"})
        EXPECT_EQ(Trash::decodePath(malformed), std::nullopt);
}

TEST(Trash, OtherFileSystemsUseTheirTopDirectoryTrash) {
    TempDir temp;
    const FilePath data = temp.makeFolder("data-home");
    const FilePath ownTopdir = temp.makeFolder("own");
    const FilePath sticky = temp.makeFolder("sticky");
    const FilePath loose = temp.makeFolder("loose");
    const FilePath trapped = temp.makeFolder("trapped");
    const FilePath readOnly = temp.makeFolder("read-only");
    const FilePath elsewhere = temp.makeFolder("elsewhere");
    // Read in the parent but compared with folder names made in the child, so the checks count on
    // the trash code seeing the same number there.
    const std::string uid = std::to_string(::geteuid());

    expectInNamespace([&] {
        ::setenv("XDG_DATA_HOME", data.c_str(), 1);
        // One refused mount ends the body before the first check, so a partly mounted layout is
        // never tested. `elsewhere` is left out on purpose of the list: it stays an ordinary
        // folder of the TempDir.
        for (const FilePath& point : {ownTopdir, sticky, loose, trapped, readOnly}) {
            if (!mountMemory(point)) return quillmere::testing::refused;
        }

        // No trash yet: ".Trash-$uid" is made, private, and the record's path is relative to the top.
        const FilePath nested = ownTopdir.appending("dir");
        CHILD_CHECK(::mkdir(nested.c_str(), 0755) == 0);
        const FilePath item = nested.appending("f t.txt");
        // The temporary stream is destroyed at the end of the condition, so the file is flushed
        // and closed before the next statement moves it.
        CHILD_CHECK(std::ofstream(item.bytes()) << "f");
        const FilePath inTrash = Trash::moveToTrash(item);
        CHILD_CHECK(inTrash == ownTopdir.appending(".Trash-" + uid + "/files/f t.txt"));
        CHILD_CHECK(recordPath(inTrash) == "dir/f t.txt");
        struct stat own {};
        CHILD_CHECK(::lstat(ownTopdir.appending(".Trash-" + uid).c_str(), &own) == 0);
        // The mask 07777 takes in the setuid, setgid and sticky bits too, so the folder's mode
        // must be exactly 0700. With lstat, a link under that name would show its own mode and not
        // that of its target.
        CHILD_CHECK((own.st_mode & 07777) == 0700);
        // The item must stay on its own file system: nothing may turn up in the home trash below
        // XDG_DATA_HOME.
        CHILD_CHECK(!exists(data.appending("Trash/files/f t.txt")));
        Trash::restore(inTrash, item);
        CHILD_CHECK(exists(item) && !exists(inTrash));

        // An administrator's sticky ".Trash" holds one folder per user.
        CHILD_CHECK(::mkdir(sticky.appending(".Trash").c_str(), 0777) == 0);
        // The mode given to mkdir is cut down by the umask, so chmod sets the exact bits. 01777 is
        // read, write and search for everybody plus the sticky bit.
        CHILD_CHECK(::chmod(sticky.appending(".Trash").c_str(), 01777) == 0);
        CHILD_CHECK(std::ofstream(sticky.appending("g").bytes()) << "g");
        const FilePath inShared = Trash::moveToTrash(sticky.appending("g"));
        CHILD_CHECK(inShared == sticky.appending(".Trash/" + uid + "/files/g"));
        CHILD_CHECK(recordPath(inShared) == "g");
        // Its records are relative to the top directory, two levels above the user's folder.
        Trash::restore(inShared, sticky.appending("g"));
        CHILD_CHECK(exists(sticky.appending("g")) && !exists(inShared));

        // Without the sticky bit it is passed over.
        CHILD_CHECK(::mkdir(loose.appending(".Trash").c_str(), 0777) == 0);
        // Same permissions as the accepted folder above except for the sticky bit, 0777 against
        // 01777, so that bit alone explains why the item goes to ".Trash-$uid" instead.
        CHILD_CHECK(::chmod(loose.appending(".Trash").c_str(), 0777) == 0);
        CHILD_CHECK(std::ofstream(loose.appending("h").bytes()) << "h");
        CHILD_CHECK(Trash::moveToTrash(loose.appending("h")) ==
                    loose.appending(".Trash-" + uid + "/files/h"));

        // A ".Trash-$uid" that is a link leads nowhere: no trash, nothing moved, nothing copied.
        CHILD_CHECK(::symlink(elsewhere.c_str(), trapped.appending(".Trash-" + uid).c_str()) == 0);
        const FilePath stuck = trapped.appending("i");
        CHILD_CHECK(std::ofstream(stuck.bytes()) << "i");
        // The second argument chooses between the trash (false) and permanent deletion (true).
        // With no usable trash the item has to be reported as a failure and stay in place, not be
        // deleted instead.
        auto refused = FileRemover::remove({stuck}, false);
        CHILD_CHECK(refused.failures.size() == 1 && refused.removed.empty());
        CHILD_CHECK(refused.failures[0].message == Trash::noUsableTrashMessage);
        CHILD_CHECK(exists(stuck));
        // Following the link would have created the trash's "files" folder in `elsewhere`, so its
        // absence shows that the link was not used.
        CHILD_CHECK(!exists(elsewhere.appending("files")));

        // A read-only volume says so.
        const FilePath frozen = readOnly.appending("j");
        CHILD_CHECK(std::ofstream(frozen.bytes()) << "j");
        // The file has to be written before this step, since creating it afterwards would fail.
        // Its stream is already closed too: a file still open for writing would make the remount
        // fail with EBUSY.
        CHILD_CHECK(::mount(nullptr, readOnly.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0);
        auto readOnlyResult = FileRemover::remove({frozen}, false);
        CHILD_CHECK(readOnlyResult.failures.size() == 1);
        // The reason reported is the system's own text for EROFS, not the general message about
        // having no usable trash.
        CHILD_CHECK(readOnlyResult.failures[0].message == quillmere::SystemMessage::describe(EROFS));
        return 0;
    });
}

// After the trash is emptied, another item may take the same name there: a relative record names
// a place below the top directory, and only the whole of that place counts as the original.
TEST(Trash, RestoreComparesTheWholeRecordedPath) {
    TempDir temp;
    const FilePath data = temp.makeFolder("data-home");
    const FilePath topdir = temp.makeFolder("top");
    const std::string uid = std::to_string(::geteuid());

    expectInNamespace([&] {
        ::setenv("XDG_DATA_HOME", data.c_str(), 1);
        if (!mountMemory(topdir)) return quillmere::testing::refused;
        CHILD_CHECK(::mkdir(topdir.appending("a").c_str(), 0755) == 0);
        CHILD_CHECK(::mkdir(topdir.appending("a/sub").c_str(), 0755) == 0);
        const FilePath first = topdir.appending("a/sub/x");
        CHILD_CHECK(std::ofstream(first.bytes()) << "FIRST");
        const FilePath firstInTrash = Trash::moveToTrash(first);
        const FilePath trash = topdir.appending(".Trash-" + uid);
        // Empties the trash by hand. Both the item and its record have to go, so that the name "x"
        // is free again and the second item can land on exactly the same path.
        CHILD_CHECK(::unlink(firstInTrash.c_str()) == 0);
        CHILD_CHECK(::unlink(trash.appending("info/x.trashinfo").c_str()) == 0);

        const FilePath second = topdir.appending("x");
        CHILD_CHECK(std::ofstream(second.bytes()) << "SECOND");
        // Both originals end in "x" and now share one path in the trash. Only the recorded path
        // tells them apart: "x" for the second against "a/sub/x" for the first.
        CHILD_CHECK(Trash::moveToTrash(second) == firstInTrash);
        CHILD_CHECK(recordPath(firstInTrash) == "x");

        // Each pair holds the original path and then the place in the trash. This one asks for the
        // first item although the second now lies there, so accepting it would put SECOND at
        // "a/sub/x".
        auto undo = FileRemover::restore({{first, firstInTrash}});
        CHILD_CHECK(undo.removed.empty() && undo.failures.size() == 1);
        CHILD_CHECK(undo.failures[0].message == Trash::notInTrashMessage);
        CHILD_CHECK(!exists(first));
        CHILD_CHECK(quillmere::testing::contents(firstInTrash) == "SECOND");

        // A record that climbs out of the top directory names nothing, even where it would land.
        const FilePath outside = topdir.appending("a/y");
        std::ofstream(trash.appending("files/y").bytes()) << "Y";
        // With "a/sub" in place, "a/sub/../y" resolves to "a/y", the very path asked for, and its
        // folder exists. That leaves the climbing record itself as the reason to refuse.
        std::ofstream(trash.appending("info/y.trashinfo").bytes()) << "[Trash Info]\nPath=a/sub/../y\n";
        auto climbing = FileRemover::restore({{outside, trash.appending("files/y")}});
        CHILD_CHECK(climbing.failures.size() == 1 && !exists(outside));

        // The right pair still works after the refusals, which shows that they left both the item
        // and its record untouched.
        CHILD_CHECK(FileRemover::restore({{second, firstInTrash}}).allSucceeded());
        CHILD_CHECK(quillmere::testing::contents(second) == "SECOND");
        return 0;
    });
}

// Two folders holding a mounted volume: `holder` a memory file system at `inner` (a file "inside.txt"
// in it), `binder` a bind mount of `outside` at `binder/bind`, each beside a file of its own.
struct MountedFolders {
    TempDir temp;
    // The tests unpack these members with structured bindings, which go by declaration order, so
    // reordering them would silently swap the paths. `binder` is the mount point "binder/bind";
    // the folder around it is reached through parent().
    FilePath holder, inner, outside, binder;

    MountedFolders() {
        temp.writeFile("holder/other.txt", "x");
        holder = temp / "holder";
        inner = temp.makeFolder("holder/mnt");
        temp.writeFile("outside/keep.txt", "keep");
        outside = temp / "outside";
        binder = temp.makeFolder("binder/bind");
        temp.writeFile("binder/loose.txt", "x");
    }

    // In the test's mount namespace; false where the system refuses.
    bool mount() const {
        if (!mountMemory(inner)) return false;
        // Written after the tmpfs is mounted, so the file lives in the mounted volume. Before the
        // mount it would land in the plain folder "holder/mnt" and be hidden.
        if (!(std::ofstream(inner.appending("inside.txt").bytes()) << "inside")) return false;
        // A bind mount shows the same device: only the mount itself tells it apart.
        return ::mount(outside.c_str(), binder.c_str(), nullptr, MS_BIND, nullptr) == 0;
    }
};

TEST(Trash, PermanentRemovalStopsAtOtherMounts) {
    MountedFolders folders;
    const auto& [temp, holder, inner, outside, binder] = folders;

    expectInNamespace([&] {
        if (!folders.mount()) return quillmere::testing::refused;

        // Removal works its way in and stops at the mount: the files beside it are deleted, while
        // the folder stays and is reported as a failure. The failures come in the order of the
        // paths passed.
        auto below = FileRemover::remove({holder, binder.parent()}, true);
        CHILD_CHECK(below.removed.empty() && below.failures.size() == 2);
        CHILD_CHECK(below.failures[0].url == holder);
        CHILD_CHECK(below.failures[0].message == FileRemover::mountBelowMessage);
        CHILD_CHECK(below.failures[1].message == FileRemover::mountBelowMessage);
        CHILD_CHECK(exists(inner.appending("inside.txt")));
        CHILD_CHECK(!exists(holder.appending("other.txt")));
        CHILD_CHECK(exists(outside.appending("keep.txt")));
        CHILD_CHECK(!exists(binder.parent().appending("loose.txt")));

        auto itself = FileRemover::remove({inner, binder}, true);
        CHILD_CHECK(itself.failures.size() == 2);
        CHILD_CHECK(itself.failures[0].message == FileRemover::mountPointMessage);
        CHILD_CHECK(itself.failures[1].message == FileRemover::mountPointMessage);
        CHILD_CHECK(exists(inner.appending("inside.txt")));
        CHILD_CHECK(exists(outside.appending("keep.txt")));
        return 0;
    });
    // Checked from the parent as well, where `outside` is an ordinary folder: deleting through the
    // bind mount would have removed this real file.
    EXPECT_TRUE(exists(outside.appending("keep.txt")));
}

// A folder that holds a mounted volume would carry it into the Trash, and a later emptying would
// wipe it; a mount point cannot go either. Both stay, with the sentences permanent deletion uses.
TEST(Trash, MountsStayOutOfTheTrash) {
    MountedFolders folders;
    const auto& [temp, holder, inner, outside, binder] = folders;
    const FilePath data = temp.makeFolder("data-home");

    expectInNamespace([&] {
        ::setenv("XDG_DATA_HOME", data.c_str(), 1);
        if (!folders.mount()) return quillmere::testing::refused;

        auto listed = [](const FilePath& path) {
            struct stat info {};
            ::lstat(path.c_str(), &info);
            // Pairs the path with the folder flag, device and inode that lstat reports. It has to
            // run after the mounts, since a mount point then shows the identity of the mounted
            // root and not of the folder beneath it.
            return FileRemover::RemovalTarget{path, S_ISDIR(info.st_mode), {info.st_dev, info.st_ino}};
        };
        FileRemover::RemovalOptions scoped;
        scoped.scope = temp.path();
        // Both removals run here, one after the other, while the array is filled. The second finds
        // the same tree only because the first is expected to move nothing, so a wrong move in the
        // first upsets both results.
        const FileRemover::RemovalResult results[] = {
            FileRemover::remove({holder, binder.parent(), inner, binder}, false),
            FileRemover::remove({listed(holder), listed(binder.parent()), listed(inner), listed(binder)},
                                false, scoped),
        };
        for (const auto& result : results) {
            CHILD_CHECK(result.removed.empty() && result.trashed.empty() && result.failures.size() == 4);
            CHILD_CHECK(result.failures[0].url == holder);
            CHILD_CHECK(result.failures[0].message == FileRemover::mountBelowMessage);
            CHILD_CHECK(result.failures[1].message == FileRemover::mountBelowMessage);
            CHILD_CHECK(result.failures[2].message == FileRemover::mountPointMessage);
            CHILD_CHECK(result.failures[3].message == FileRemover::mountPointMessage);
        }
        CHILD_CHECK(quillmere::testing::contents(inner.appending("inside.txt")) == "inside");
        // Unlike permanent deletion, which empties such a folder up to the mount, trashing leaves
        // the whole folder alone, including the files beside the mount.
        CHILD_CHECK(exists(holder.appending("other.txt")));
        CHILD_CHECK(exists(binder.parent().appending("loose.txt")));
        CHILD_CHECK(exists(outside.appending("keep.txt")));
        CHILD_CHECK(!exists(data.appending("Trash/files/holder")));
        // A refused move must not leave a record behind either, since it would describe an item
        // that is not in the trash.
        CHILD_CHECK(!exists(data.appending("Trash/info/holder.trashinfo")));

        // What lies beside a mount in such a folder still goes.
        auto beside = FileRemover::remove({holder.appending("other.txt")}, false);
        CHILD_CHECK(beside.allSucceeded() && beside.trashed.size() == 1);
        // `trashed` holds the pairs in the form that restore takes, so the result of a removal can
        // be passed straight back to undo it.
        CHILD_CHECK(FileRemover::restore(beside.trashed).allSucceeded());
        return 0;
    });
    EXPECT_TRUE(exists(outside.appending("keep.txt")));
}
