/*
 * Runs removal and restore against real files in a temporary home Trash. A batch reports what was
 * removed, what failed and what lies in the Trash, and the trashed list of one call is the input
 * of restore, so most tests remove, inspect the files and .trashinfo records, then restore.
 * Batches are given either as plain paths or as targets carrying the kind and inode seen by a
 * scan, optionally bound to a scope folder. Checks that need a low descriptor limit or lost
 * privileges run in a child process, which reports through its exit status.
 */
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "core/FileOperationError.h"
#include "core/FileRemover.h"
#include "core/ParallelFor.h"
#include "core/SystemMessage.h"
#include "core/Trash.h"
#include "tests/core/ScanFixtures.h"
#include "tests/support/HomeTrashTest.h"
#include "tests/support/TempDir.h"
#include "tests/support/Unprivileged.h"

using quillmere::FileOperationError;
using quillmere::FilePath;
using quillmere::testing::contents;
using quillmere::testing::exists;
using quillmere::testing::operator/;
using quillmere::testing::TempDir;
namespace FileRemover = quillmere::FileRemover;
namespace SystemMessage = quillmere::SystemMessage;
namespace Trash = quillmere::Trash;

namespace {

// Serves as both user and group id when fixture files are handed over to the unprivileged child.
constexpr uid_t nobody = 65534;

// With a null buffer realpath allocates the result, which is freed here after the copy. A path
// that does not resolve gives an empty path, so callers must ask before the item is moved away.
FilePath realPath(const FilePath& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    FilePath result{std::string(real ? real : "")};
    std::free(real);
    return result;
}

// The key=value lines of a .trashinfo record, with its header under "header".
std::map<std::string, std::string> readRecord(const FilePath& path) {
    // Each line is split at its first equals sign, so a value may hold others. Lines without one
    // are dropped, and a key that appears twice keeps its last value. A key that is absent reads
    // as an empty string through operator[].
    std::map<std::string, std::string> record;
    std::istringstream lines(contents(path));
    std::string line;
    std::getline(lines, line);
    record["header"] = line;
    while (std::getline(lines, line)) {
        std::size_t equals = line.find('=');
        if (equals != std::string::npos) record[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return record;
}

// The home trash in a folder of the fixture, checked to be on the fixture's own file system.
class TrashFixture : public quillmere::testing::HomeTrashTest {
protected:
    void SetUp() override {
        HomeTrashTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so without this
        // check the code below would go on with a half-made fixture.
        if (HasFatalFailure()) return;
        struct stat dataInfo {};
        struct stat fixtureInfo {};
        ASSERT_EQ(::stat(data_.c_str(), &dataInfo), 0);
        ASSERT_EQ(::stat(temp_.path().c_str(), &fixtureInfo), 0);
        // A rename works only within one file system. With the Trash on another device than the
        // items, the tests would no longer exercise a plain move to the home Trash.
        ASSERT_EQ(dataInfo.st_dev, fixtureInfo.st_dev);
    }

    FilePath trashFiles() const { return data_.appending("Trash/files"); }
    // The record bears the name the item has in the Trash, not its original one: files/x.2 belongs
    // to info/x.2.trashinfo.
    FilePath recordOf(const FilePath& inTrash) const {
        return data_.appending("Trash/info").appending(inTrash.lastComponent() + ".trashinfo");
    }
};

// Runs `body` in a forked child whose soft limit of open files is `limit`. Its exit status, or
// nothing when the limit could not be set or the child did not end normally.
std::optional<int> withOpenFileLimit(rlim_t limit, const std::function<int()>& body) {
    quillmere::waitForDetachedThreads();  // fork from a single-threaded process
    pid_t child = ::fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
        struct rlimit files {};
        // Status 125 is reserved for a limit that could not be set, so body must not return it.
        // The child leaves through _exit, which skips exit handlers and does not flush the stream
        // buffers copied from the parent.
        if (::getrlimit(RLIMIT_NOFILE, &files) != 0) ::_exit(125);
        // Only the soft limit changes; the hard limit is passed back as it was read.
        files.rlim_cur = limit;
        if (::setrlimit(RLIMIT_NOFILE, &files) != 0) ::_exit(125);
        ::_exit(body());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 125) {
        return std::nullopt;
    }
    return WEXITSTATUS(status);
}

using FileRemoverTrash = TrashFixture;
using FileRemoverPermanent = TrashFixture;

}  // namespace

TEST(FileRemover, EmptyBatchesSucceedWithNothingToUndo) {
    // An empty batch counts as a success yet offers no undo, so callers cannot take allSucceeded()
    // to mean that something can be restored.
    for (const auto& result :
         {FileRemover::remove({}, false), FileRemover::remove({}, true), FileRemover::restore({})}) {
        EXPECT_TRUE(result.removed.empty());
        EXPECT_TRUE(result.failures.empty());
        EXPECT_TRUE(result.trashed.empty());
        EXPECT_TRUE(result.allSucceeded());
        EXPECT_FALSE(result.canUndo());
    }
}

TEST(FileRemover, MessagesAreFrench) {
    // EACCES and EPERM share one sentence on purpose of the table, so a test that compares
    // messages cannot tell these two errors apart.
    const std::pair<int, std::string> table[] = {
        {EACCES, "Permission refusée."},
        {EPERM, "Permission refusée."},
        {ENOENT, "L'élément n'existe pas ou plus."},
        {EROFS, "Le système de fichiers est en lecture seule."},
        {EBUSY, "L'élément est occupé ou en cours d'utilisation."},
        {EXDEV, "L'opération ne peut pas passer d'un volume à un autre."},
        {ENOSPC, "Il n'y a plus d'espace disponible sur le volume."},
        {ENAMETOOLONG, "Le nom est trop long."},
        {EEXIST, "Un élément du même nom existe déjà à cet emplacement."},
    };
    for (const auto& [error, text] : table) EXPECT_EQ(SystemMessage::describe(error), text) << error;
    // An uncommon error still reads as a French sentence, never the untranslated system text.
    std::string rare = SystemMessage::describe(EHWPOISON);
    EXPECT_FALSE(rare.empty());
    EXPECT_EQ(rare.find("Memory page has hardware error"), std::string::npos) << rare;

    // The exception keeps both forms of the error: a code that compares equal to the portable
    // std::errc value, and the described text as what().
    FileOperationError error(ENOENT);
    EXPECT_EQ(error.code(), std::errc::no_such_file_or_directory);
    EXPECT_STREQ(error.what(), "L'élément n'existe pas ou plus.");
}

TEST_F(FileRemoverTrash, TrashThenRestoreEveryKind) {
    const FilePath file = temp_.writeFile("work/a.txt", "alpha");
    temp_.writeFile("work/folder/inner/deep.txt", "deep");
    const FilePath folder = temp_ / "work/folder";
    const FilePath target = temp_.makeFolder("outside");
    temp_.writeFile("outside/kept.txt", "kept");
    const FilePath link = temp_.makeSymlink("work/link", target.bytes());
    // The name is chosen to break a careless encoder. \xff and \xfe are not UTF-8, "%41" would
    // come back as "A" if the percent sign were not escaped itself, and "+" would come back as a
    // space if decoded like a web form.
    const FilePath odd = temp_.writeFile("work/mon fichier \xff\xfe%41+.txt", "odd");
    const std::vector<FilePath> urls{file, folder, link, odd};

    const auto result = FileRemover::remove(urls, false);
    // The streamed message is evaluated only when the assertion fails, so failures.front() is not
    // reached on an empty list. The same pattern is used throughout these tests.
    ASSERT_TRUE(result.allSucceeded()) << result.failures.front().message;
    EXPECT_TRUE(result.canUndo());
    EXPECT_EQ(result.removed, urls);
    ASSERT_EQ(result.trashed.size(), urls.size());

    const std::regex date(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)");
    for (std::size_t i = 0; i < urls.size(); ++i) {
        const auto& item = result.trashed[i];
        EXPECT_EQ(item.original, urls[i]);
        EXPECT_EQ(item.inTrash.parent(), trashFiles());
        // The Trash of this fixture starts empty and the four names differ, so each item keeps its
        // name without a suffix.
        EXPECT_EQ(item.inTrash.lastComponent(), urls[i].lastComponent());
        EXPECT_FALSE(exists(urls[i]));
        EXPECT_TRUE(exists(item.inTrash));
        auto record = readRecord(recordOf(item.inTrash));
        EXPECT_EQ(record["header"], "[Trash Info]");
        // The record holds the resolved path of the item, so the expected text starts from the
        // resolved fixture folder. Decoding must give back the raw bytes of the odd name as well.
        EXPECT_EQ(Trash::decodePath(record["Path"]),
                  realPath(temp_.path()).bytes() + "/work/" + urls[i].lastComponent());
        EXPECT_TRUE(std::regex_match(record["DeletionDate"], date)) << record["DeletionDate"];
    }
    // The link went to the Trash as a link; what it pointed to stayed.
    struct stat linkInfo {};
    // Uses lstat because stat would follow the link and report the folder behind it.
    ASSERT_EQ(::lstat(result.trashed[2].inTrash.c_str(), &linkInfo), 0);
    EXPECT_TRUE(S_ISLNK(linkInfo.st_mode));
    EXPECT_EQ(contents(target.appending("kept.txt")), "kept");
    // The percent sign and the raw bytes are escaped: the record is plain ASCII.
    EXPECT_EQ(readRecord(recordOf(result.trashed[3].inTrash))["Path"].find('\xff'), std::string::npos);

    const auto back = FileRemover::restore(result.trashed);
    EXPECT_TRUE(back.allSucceeded());
    // A restore puts nothing in the Trash, so its own result cannot be undone.
    EXPECT_FALSE(back.canUndo());
    EXPECT_EQ(back.removed, urls);
    EXPECT_EQ(contents(file), "alpha");
    EXPECT_EQ(contents(folder.appending("inner/deep.txt")), "deep");
    EXPECT_EQ(contents(odd), "odd");
    // readlink writes no terminator. The zeroed buffer and the one byte held back guarantee that
    // the text ends.
    char linkTarget[4096] = {};
    ASSERT_GT(::readlink(link.c_str(), linkTarget, sizeof linkTarget - 1), 0);
    EXPECT_EQ(std::string(linkTarget), target.bytes());
    for (const auto& item : result.trashed) {
        EXPECT_FALSE(exists(item.inTrash));
        EXPECT_FALSE(exists(recordOf(item.inTrash)));
    }
}

// The first item takes the free name "x" and the second "x.2". They are restored in reverse order
// here, but each through its own result, so neither depends on the name in the Trash matching the
// original.
TEST_F(FileRemoverTrash, SameNameTwiceBothComeBack) {
    const FilePath item = temp_.writeFile("x", "first");
    const auto one = FileRemover::remove({item}, false);
    temp_.writeFile("x", "second");
    const auto two = FileRemover::remove({item}, false);
    ASSERT_TRUE(one.canUndo() && two.canUndo());
    EXPECT_EQ(one.trashed[0].inTrash, trashFiles().appending("x"));
    EXPECT_EQ(two.trashed[0].inTrash, trashFiles().appending("x.2"));
    EXPECT_TRUE(exists(recordOf(two.trashed[0].inTrash)));

    ASSERT_TRUE(FileRemover::restore(two.trashed).allSucceeded());
    EXPECT_EQ(contents(item), "second");
    // The second file now sits at the original path, and a restore does not overwrite, so it is
    // moved aside before the first one comes back.
    ASSERT_EQ(::rename(item.c_str(), (temp_ / "second").c_str()), 0);
    ASSERT_TRUE(FileRemover::restore(one.trashed).allSucceeded());
    EXPECT_EQ(contents(item), "first");
}

TEST_F(FileRemoverTrash, RestoreNeverReplacesWhatTookThePlace) {
    struct Case {
        const char* name;
        bool trashFolder;
        bool placeIsFolder;
    };
    // A plain rename would silently replace a file by a file, and an empty folder by a folder. For
    // a file over a folder it would fail with another error, yet the caller must get the same
    // "already exists" message in all three cases.
    for (const Case& c : {Case{"file-over-file", false, false}, Case{"folder-over-empty-folder", true, true},
                          Case{"file-over-folder", false, true}}) {
        SCOPED_TRACE(c.name);
        const FilePath item = temp_ / c.name;
        if (c.trashFolder) {
            temp_.writeFile(std::string(c.name) + "/inside", "trashed");
        } else {
            temp_.writeFile(c.name, "trashed");
        }
        const auto gone = FileRemover::remove({item}, false);
        ASSERT_TRUE(gone.canUndo());
        if (c.placeIsFolder) {
            temp_.makeFolder(c.name);
        } else {
            temp_.writeFile(c.name, "newcomer");
        }

        const auto back = FileRemover::restore(gone.trashed);
        EXPECT_FALSE(back.allSucceeded());
        EXPECT_TRUE(back.removed.empty());
        ASSERT_EQ(back.failures.size(), 1u);
        EXPECT_EQ(back.failures[0].url, item);
        EXPECT_EQ(back.failures[0].message, SystemMessage::describe(EEXIST));
        if (c.placeIsFolder) {
            struct stat info {};
            EXPECT_EQ(::lstat(item.c_str(), &info), 0);
            EXPECT_TRUE(S_ISDIR(info.st_mode));
            // The newcomer is an empty folder, so finding "inside" here would mean that the
            // trashed folder had replaced it or been merged into it.
            EXPECT_FALSE(exists(item.appending("inside")));
        } else {
            EXPECT_EQ(contents(item), "newcomer");
        }
        // A refused restore must keep both the item and its record, or a later attempt would have
        // nothing to work from.
        EXPECT_TRUE(exists(gone.trashed[0].inTrash));
        EXPECT_TRUE(exists(recordOf(gone.trashed[0].inTrash)));
    }
}

TEST_F(FileRemoverTrash, RestoreFailsWithoutParentOrAfterEmptying) {
    const FilePath nested = temp_.writeFile("gone/x", "x");
    const FilePath plain = temp_.writeFile("y", "y");
    const auto result = FileRemover::remove({nested, plain}, false);
    ASSERT_EQ(result.trashed.size(), 2u);
    // rmdir succeeds because the only file of the folder has just gone to the Trash.
    ASSERT_EQ(::rmdir((temp_ / "gone").c_str()), 0);
    // The Trash was emptied meanwhile, and another item of the same name went there since.
    ASSERT_EQ(::unlink(result.trashed[1].inTrash.c_str()), 0);
    ASSERT_EQ(::unlink(recordOf(result.trashed[1].inTrash).c_str()), 0);
    const auto newcomer = FileRemover::remove({temp_.writeFile("elsewhere/y", "newcomer")}, false);
    // Checks that the setup really reuses the name: the earlier result now points at a path that
    // exists but holds another item. Existence alone therefore cannot decide whether an item is
    // still in the Trash.
    ASSERT_EQ(newcomer.trashed.at(0).inTrash, result.trashed[1].inTrash);

    const auto back = FileRemover::restore(result.trashed);
    EXPECT_TRUE(back.removed.empty());
    ASSERT_EQ(back.failures.size(), 2u);
    EXPECT_EQ(back.failures[0], (FileRemover::Failure{nested, Trash::missingParentMessage}));
    EXPECT_EQ(back.failures[1], (FileRemover::Failure{plain, Trash::notInTrashMessage}));
    EXPECT_FALSE(exists(temp_ / "gone"));  // never created
    EXPECT_FALSE(exists(plain));
    EXPECT_TRUE(exists(result.trashed[0].inTrash));
    EXPECT_EQ(contents(newcomer.trashed[0].inTrash), "newcomer");
    EXPECT_TRUE(FileRemover::restore(newcomer.trashed).allSucceeded());
}

// An item trashed before the folder that held it comes back only once that folder is back: the
// restore undoes the batch last item first.
TEST_F(FileRemoverTrash, RestoreOfAFolderAndItsOwnChildPutsBothBack) {
    const FilePath child = temp_.writeFile("project/sub/notes.txt", "notes");
    const FilePath sub = temp_ / "project/sub";
    const FilePath project = temp_ / "project";
    // The child goes first, so three separate items land in the Trash. Restoring them in this same
    // order would fail on the child, whose parent folder is still in the Trash.
    const auto result = FileRemover::remove({child, sub, project}, false);
    ASSERT_TRUE(result.allSucceeded());
    ASSERT_EQ(result.trashed.size(), 3u);

    const auto back = FileRemover::restore(result.trashed);
    EXPECT_TRUE(back.allSucceeded()) << back.failures.front().message;
    // The work runs backwards, but the result is still listed in the order of the input.
    EXPECT_EQ(back.removed, (std::vector<FilePath>{child, sub, project}));
    EXPECT_EQ(contents(child), "notes");
    for (const auto& item : result.trashed) {
        EXPECT_FALSE(exists(item.inTrash));
        EXPECT_FALSE(exists(recordOf(item.inTrash)));
    }
}

// The trash's own folders and what lies in them are never moved into it: the records of every
// trashed item would leave info/ with them, and an item already there would get a second record.
TEST_F(FileRemoverTrash, ItemsOfTheTrashItselfStayWhereTheyAre) {
    const auto earlier = FileRemover::remove({temp_.writeFile("work/earlier.txt", "earlier")}, false);
    ASSERT_EQ(earlier.trashed.size(), 1u);
    const FilePath info = data_.appending("Trash/info");
    const FilePath record = recordOf(earlier.trashed[0].inTrash);
    const FilePath inside = earlier.trashed[0].inTrash;
    // Covers both folders of the Trash, a record and a trashed item. Each is passed as a batch of
    // its own, so that one refusal cannot hide another.
    for (const FilePath& item : {info, record, inside, data_.appending("Trash/files")}) {
        SCOPED_TRACE(item.bytes());
        const auto result = FileRemover::remove({item}, false);
        EXPECT_TRUE(result.removed.empty());
        EXPECT_TRUE(result.trashed.empty());
        ASSERT_EQ(result.failures.size(), 1u);
        EXPECT_EQ(result.failures[0].message, SystemMessage::describe(EINVAL));
        EXPECT_TRUE(exists(item));
    }
    EXPECT_EQ(readRecord(record)["header"], "[Trash Info]");
    // These two names are what a wrongly accepted move would have left: info/ as an item under
    // files/, and the trashed file under a second name.
    EXPECT_FALSE(exists(trashFiles().appending("info")));
    EXPECT_FALSE(exists(trashFiles().appending("earlier.txt.2")));
    // The restore needs both the item and its record intact, so it also proves that the refused
    // attempts disturbed neither.
    EXPECT_TRUE(FileRemover::restore(earlier.trashed).allSucceeded());
}

TEST_F(FileRemoverTrash, FailureMidBatchDoesNotStopIt) {
    for (bool permanently : {false, true}) {
        SCOPED_TRACE(permanently ? "permanently" : "to the Trash");
        const FilePath a = temp_.writeFile("a", "a");
        const FilePath missing = temp_ / "missing";
        const FilePath b = temp_.writeFile("b", "b");
        // The path a is listed twice. Its first mention removes it, so the second finds nothing
        // and becomes a failure after the one for missing: two removed, two failed, each list in
        // input order.
        const auto result = FileRemover::remove({a, missing, b, a}, permanently);

        EXPECT_EQ(result.removed, (std::vector<FilePath>{a, b}));
        const std::string notFound = SystemMessage::describe(ENOENT);
        EXPECT_EQ(result.failures, (std::vector<FileRemover::Failure>{{missing, notFound}, {a, notFound}}));
        EXPECT_FALSE(result.allSucceeded());
        EXPECT_FALSE(exists(a));
        EXPECT_FALSE(exists(b));
        EXPECT_EQ(result.trashed.size(), permanently ? 0u : 2u);
        // A partly failed batch can still be undone, as long as something reached the Trash. A
        // permanent removal offers no undo even for what succeeded.
        EXPECT_EQ(result.canUndo(), !permanently);
    }
}

TEST_F(FileRemoverPermanent, FolderGoesWithoutFollowingLinks) {
    temp_.writeFile("outside/keep.txt", "keep");
    const FilePath outside = temp_ / "outside";
    temp_.writeFile("victim/sub/deeper/file", "x");
    temp_.writeFile("victim/.hidden", "x");
    temp_.makeSymlink("victim/to-folder", outside.bytes());
    temp_.makeSymlink("victim/sub/to-file", outside.appending("keep.txt").bytes());
    temp_.makeSymlink("victim/dangling", "/nonexistent/nowhere");
    // Opening a FIFO for reading waits for a writer, so a deletion that opened each entry to learn
    // its kind would hang here.
    ASSERT_EQ(::mkfifo((temp_ / "victim/fifo").c_str(), 0600), 0);
    std::string chain = "victim/chain";
    // Builds 64 nested folders named "d", to exercise the descent on a narrow, deep branch beside
    // the shallow ones.
    for (int i = 0; i < 64; ++i) chain += "/d";
    temp_.writeFile(chain + "/leaf", "x");
    // Here the link is the item itself and not an entry met on the way down. The link must go
    // while its target folder stays.
    const FilePath lonelyLink = temp_.makeSymlink("lonely-link", outside.bytes());

    const auto result = FileRemover::remove({temp_ / "victim", lonelyLink}, true);
    EXPECT_TRUE(result.allSucceeded()) << result.failures.front().message;
    EXPECT_FALSE(result.canUndo());
    EXPECT_TRUE(result.trashed.empty());
    EXPECT_FALSE(exists(temp_ / "victim"));
    EXPECT_FALSE(exists(lonelyLink));
    EXPECT_EQ(contents(outside.appending("keep.txt")), "keep");

    // The root and relative paths are refused before anything is touched. A relative path would
    // depend on the current directory of the process.
    EXPECT_THROW(FileRemover::deletePermanently(FilePath("/")), FileOperationError);
    EXPECT_THROW(FileRemover::deletePermanently(FilePath("relative/path")), FileOperationError);
    // EXPECT_THROW checks only the type, so the exception is caught by hand to look at its code.
    // ADD_FAILURE covers the case where nothing is thrown.
    try {
        FileRemover::deletePermanently(temp_ / "victim");
        ADD_FAILURE() << "deleted a missing item";
    } catch (const FileOperationError& error) {
        EXPECT_EQ(error.code(), std::errc::no_such_file_or_directory);
    }
}

// The system calls would stop at a NUL byte and act on the item named by the bytes before it.
TEST_F(FileRemoverTrash, PathsHoldingANulByteAreRefused) {
    using namespace std::string_literals;
    // The s suffix on the literals below is needed: it makes strings that know their length, while
    // a bare literal would be cut at the NUL before the path is built.
    const FilePath target = temp_.writeFile("folder/target", "kept");
    const FilePath withNul(target.bytes() + "\0suffix"s);
    // Cut at the NUL, this path names the parent folder, so a removal that let it through would
    // take the whole folder instead of one file.
    const FilePath folderWithNul(target.parent().bytes() + "\0/target"s);
    const std::string invalid = SystemMessage::describe(EINVAL);

    for (const bool permanently : {true, false}) {
        const auto result = FileRemover::remove({withNul, folderWithNul}, permanently);
        EXPECT_TRUE(result.removed.empty());
        EXPECT_FALSE(result.canUndo());
        EXPECT_EQ(result.failures,
                  (std::vector<FileRemover::Failure>{{withNul, invalid}, {folderWithNul, invalid}}));
    }
    // The same refusal is checked at each entry point. Batch forms turn it into a failure, single
    // forms throw, and Trash::moveToTrash throws when called directly too.
    EXPECT_EQ(FileRemover::moveToTrash(std::vector<FilePath>{withNul}).failures.size(), 1u);
    EXPECT_THROW(FileRemover::deletePermanently(withNul), FileOperationError);
    EXPECT_THROW(FileRemover::moveToTrash(withNul), FileOperationError);
    EXPECT_THROW(Trash::moveToTrash(withNul), FileOperationError);
    EXPECT_EQ(contents(target), "kept");
    EXPECT_FALSE(exists(trashFiles().appending("target")));

    // Neither side of a restore may hold one: the item stays in the Trash.
    const auto trashed = FileRemover::moveToTrash(std::vector<FilePath>{target});
    ASSERT_TRUE(trashed.canUndo());
    const FilePath inTrash = trashed.trashed[0].inTrash;
    const FilePath inTrashWithNul(inTrash.bytes() + "\0suffix"s);
    // Each pair has one bad side: first the original path, then the path in the Trash. In both
    // cases the failure is reported under the original path.
    const auto undo = FileRemover::restore({{withNul, inTrash}, {target, inTrashWithNul}});
    EXPECT_TRUE(undo.removed.empty());
    EXPECT_EQ(undo.failures, (std::vector<FileRemover::Failure>{{withNul, invalid}, {target, invalid}}));
    EXPECT_THROW(Trash::restore(inTrash, withNul), FileOperationError);
    EXPECT_FALSE(exists(target));
    EXPECT_EQ(contents(inTrash), "kept");
    EXPECT_TRUE(exists(recordOf(inTrash)));
}

// A folder per level would hold a descriptor per level: a deep tree must go whole under a limit
// far below its depth, side branches met on the way back up included.
TEST_F(FileRemoverPermanent, ChainDeeperThanTheOpenFileLimitGoesWhole) {
    quillmere::testing::DeepChain chain(temp_, 3000);
    // The walk goes down by descriptor, because a full path would become too long for a system
    // call: about 2000 levels of "d/" plus 100 of "e/" make some 4200 bytes, above the 4096 of
    // PATH_MAX on Linux.
    int fd = ::open(chain.root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int level = 1; fd >= 0 && level <= 2000; ++level) {
        // True at levels 1000 and 2000, so two side chains hang far apart on the main one.
        if (level % 1000 == 0) {
            // A side chain "e" of 100 levels, with a file at its end.
            int side = fd;
            for (int inner = 0; side >= 0 && inner < 100; ++inner) {
                ASSERT_EQ(::mkdirat(side, "e", 0755), 0);
                const int next = ::openat(side, "e", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                // On the first turn side is still fd, which the outer walk needs, so it must stay
                // open. Later turns close the level just left.
                if (side != fd) ::close(side);
                side = next;
            }
            ASSERT_GE(side, 0);
            const int file = ::openat(side, "f", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            ASSERT_GE(file, 0);
            ::close(file);
            ::close(side);
        }
        // The next level is opened before the current one is closed, so the walk holds few
        // descriptors at a time. If the open fails, fd becomes -1, the loop ends and the assertion
        // after it reports the failure.
        const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = next;
    }
    ASSERT_GE(fd, 0);
    ::close(fd);

    // With 64 descriptors for 3000 levels, one open folder per level would run out long before the
    // bottom. The deletion runs in the child, but on the shared file system, so the parent can
    // check the outcome.
    const auto status = withOpenFileLimit(64, [&] {
        const auto result = FileRemover::remove({chain.root()}, true);
        // An assertion failing in the child would not reach the parent's test report. The outcome
        // is coded in the exit status instead: 1 for a failed removal, 2 for a root that is still
        // there, 0 for success.
        if (!result.allSucceeded()) {
            std::fprintf(stderr, "%s\n", result.failures.front().message.c_str());
            return 1;
        }
        return exists(chain.root()) ? 2 : 0;
    });
    ASSERT_TRUE(status.has_value()) << "the open-file limit could not be lowered";
    EXPECT_EQ(*status, 0);
    EXPECT_FALSE(exists(chain.root()));
}

// The forms that take one path throw where the batch forms collect failures. The exception must
// carry the same code and text that a batch would report.
TEST_F(FileRemoverTrash, SingleFormsReportTheError) {
    const FilePath item = temp_.writeFile("one", "1");
    FileRemover::moveToTrash(item);
    EXPECT_FALSE(exists(item));
    EXPECT_TRUE(exists(trashFiles().appending("one")));
    try {
        FileRemover::moveToTrash(item);
        ADD_FAILURE() << "trashed a missing item";
    } catch (const FileOperationError& error) {
        EXPECT_EQ(error.code(), std::errc::no_such_file_or_directory);
        EXPECT_EQ(error.message(), SystemMessage::describe(ENOENT));
    }
    // A name too long for the record's own name is shortened in the Trash, never refused.
    const std::string longName(250, 'n');
    const FilePath longItem = temp_.writeFile(longName, "long");
    const auto result = FileRemover::moveToTrash(std::vector<FilePath>{longItem});
    ASSERT_TRUE(result.canUndo()) << result.failures.front().message;
    // The suffix ".trashinfo" takes 10 bytes and a file name may have 255, so the name in the
    // Trash can have at most 245. The original 250 bytes would have made a record name of 260.
    EXPECT_LE(result.trashed[0].inTrash.lastComponent().size() + 10, 255u);
    EXPECT_TRUE(FileRemover::restore(result.trashed).allSucceeded());
    // The shortening must not reach the original path: the item comes back under its full 250-byte
    // name.
    EXPECT_EQ(contents(longItem), "long");
}

// Permission checks apply only without root: the checks run in a child that dropped to nobody.
TEST_F(FileRemoverPermanent, FailureInsideFolderIsReportedForTheItem) {
    const FilePath area = temp_.makeFolder("area");
    // writeFile returns the path of the file, so two steps up from area/victim/locked/file give
    // area/victim.
    const FilePath victim = temp_.writeFile("area/victim/locked/file", "x").parent().parent();
    temp_.writeFile("area/victim/free.txt", "x");
    for (const FilePath& path : {area, victim, victim.appending("locked"), victim.appending("locked/file"),
                                 victim.appending("free.txt")}) {
        ASSERT_EQ(::lchown(path.c_str(), nobody, nobody), 0);
    }
    // Removing a file needs write permission on its folder, not on the file. Mode 0555 therefore
    // protects locked/file even from its owner, while free.txt in the writable folder above can
    // go.
    ASSERT_EQ(::chmod(victim.appending("locked").c_str(), 0555), 0);

    // The return codes 1 to 3 tell which check failed in the child. The failure must name the item
    // that was asked for, victim, and not the inner file that caused it.
    auto status = quillmere::testing::runUnprivileged([&] {
        const auto result = FileRemover::remove({victim}, true);
        if (result.failures.size() != 1 || !result.removed.empty()) return 1;
        if (result.failures[0].url != victim) return 2;
        if (result.failures[0].message != SystemMessage::describe(EACCES)) return 3;
        return 0;
    });
    if (!status) GTEST_SKIP() << "cannot drop privileges here";
    EXPECT_EQ(*status, 0);
    EXPECT_TRUE(exists(victim.appending("locked/file")));
    EXPECT_FALSE(exists(victim.appending("free.txt")));  // what could go, went
}

TEST_F(FileRemoverTrash, RefusedMoveLeavesNoRecord) {
    // The child cannot count on writing to the fixture's own Trash, so it gets a data folder of
    // its own. The record can then be created there, and it is the move of the item that is
    // refused.
    const FilePath ownData = temp_.makeFolder("nobody-data");
    ASSERT_EQ(::chown(ownData.c_str(), nobody, nobody), 0);
    const FilePath item = temp_.writeFile("root-only/file", "x");  // folder writable by root only

    auto status = quillmere::testing::runUnprivileged([&] {
        ::setenv("XDG_DATA_HOME", ownData.c_str(), 1);
        const auto result = FileRemover::remove({item}, false);
        if (result.failures.size() != 1 || result.canUndo()) return 1;
        if (result.failures[0].message != SystemMessage::describe(EACCES)) return 2;
        return 0;
    });
    if (!status) GTEST_SKIP() << "cannot drop privileges here";
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(contents(item), "x");
    // The info folder shows that the attempt got as far as preparing the Trash, so the missing
    // record below was either cleaned up or not left behind, rather than blocked by an unusable
    // Trash.
    EXPECT_TRUE(exists(ownData.appending("Trash/info")));
    EXPECT_FALSE(exists(ownData.appending("Trash/info/file.trashinfo")));
}

namespace {

// An item as a scan lists it: its kind, device and inode as they are now.
FileRemover::RemovalTarget listed(const FilePath& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path.bytes();
    return {path, S_ISDIR(info.st_mode), {info.st_dev, info.st_ino}};
}

// Uses the error_code forms, so a missing folder gives 0 instead of an exception, and an error on
// the way ends the count early. Links to folders are not entered, so the files behind them are not
// counted.
std::size_t filesBelow(const FilePath& folder) {
    std::size_t count = 0;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder.bytes(), error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_regular_file()) ++count;
    }
    return count;
}

using FileRemoverListed = TrashFixture;

}  // namespace

// The Trash already holds many items of one name: the next one takes a fresh name at once instead
// of trying the taken ones in turn, and nothing there is replaced.
TEST_F(FileRemoverTrash, CrowdedNameTakesAFreshNameAtOnce) {
    // With 250 bytes, this name has to be shortened before it can have a record, and it then meets
    // names that are already crowded.
    const std::string longName(250, 'l');
    // The parent comes first in the list, as mkdir creates one level at a time.
    for (const char* folder : {"Trash", "Trash/files", "Trash/info"})
        ASSERT_EQ(::mkdir(data_.appending(folder).c_str(), 0700), 0);
    std::set<std::string> taken;
    for (const std::string& name : {std::string("x"), longName.substr(0, 240)}) {
        // Takes the plain name and the suffixes .2 to .300 for both names, 600 items in all. The
        // longest has 240 + 4 bytes, and 254 with ".trashinfo", so its record still fits in 255.
        for (int n = 1; n <= 300; ++n) {
            const std::string inTrash = n == 1 ? name : name + "." + std::to_string(n);
            std::ofstream(trashFiles().appending(inTrash).bytes()) << "old " << inTrash;
            std::ofstream(recordOf(trashFiles().appending(inTrash)).bytes())
                << "[Trash Info]\nPath=/old/" << inTrash << "\n";
            taken.insert(inTrash);
        }
    }
    std::vector<FilePath> items;
    // Twenty items named x from different folders also compete with each other, so a fresh name
    // must be free of both the old items and the new ones.
    for (int i = 0; i < 20; ++i)
        items.push_back(temp_.writeFile("w" + std::to_string(i) + "/x", std::to_string(i)));
    items.push_back(temp_.writeFile(longName, "long"));
    std::vector<std::string> places;
    // The real paths are taken now, since they can no longer be resolved once the items have
    // moved.
    for (const FilePath& item : items) places.push_back(realPath(item).bytes());

    const auto result = FileRemover::remove(items, false);
    ASSERT_TRUE(result.allSucceeded()) << result.failures.front().message;
    ASSERT_EQ(result.trashed.size(), items.size());
    // A fresh name is x, a dot and eight hex digits. Going on with the counter would give "x.301",
    // which does not match, so the pattern shows that the taken names were not tried in turn.
    const std::regex fresh(R"(x\.[0-9a-f]{8})");
    std::set<std::string> given;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string name = result.trashed[i].inTrash.lastComponent();
        SCOPED_TRACE(name);
        EXPECT_FALSE(taken.contains(name));
        // insert reports false for a name already given in this batch.
        EXPECT_TRUE(given.insert(name).second);
        EXPECT_LE(name.size() + 10, 255u);
        if (i < 20) {
            EXPECT_TRUE(std::regex_match(name, fresh));
        }
        EXPECT_EQ(Trash::decodePath(readRecord(recordOf(result.trashed[i].inTrash))["Path"]), places[i]);
    }
    // Reads back each old item and its record, so an overwrite of either one would show.
    for (const std::string& name : taken) {
        EXPECT_EQ(contents(trashFiles().appending(name)), "old " + name);
        EXPECT_EQ(readRecord(recordOf(trashFiles().appending(name)))["Path"], "/old/" + name);
    }
    const auto back = FileRemover::restore(result.trashed);
    EXPECT_TRUE(back.allSucceeded());
    for (std::size_t i = 0; i < 20; ++i) EXPECT_EQ(contents(items[i]), std::to_string(i));
    EXPECT_EQ(contents(items.back()), "long");
}

// Folders are kept open through a batch; one that an earlier item of the batch took away is never
// reached through its old descriptor: the Trash or the deletion never acts inside what went before.
TEST_F(FileRemoverListed, FolderTakenEarlierInTheBatchIsNotReachedAgain) {
    for (const bool permanently : {false, true}) {
        for (const bool scoped : {false, true}) {
            SCOPED_TRACE(std::string(permanently ? "permanently" : "to the Trash") +
                         (scoped ? ", scoped" : ""));
            const FilePath a = temp_.writeFile("s/d/a", "a");
            const FilePath b = temp_.writeFile("s/d/b", "b");
            const FilePath d = temp_ / "s/d";
            FileRemover::RemovalOptions options;
            if (scoped) options.scope = temp_ / "s";
            // Trashing a gives the batch a reason to hold s/d open, then s/d itself goes. The file
            // b still exists inside the moved folder, so a removal through the old descriptor
            // would succeed where the path no longer leads anywhere.
            const auto result = FileRemover::remove({listed(a), listed(d), listed(b)}, permanently, options);
            EXPECT_EQ(result.removed, (std::vector<FilePath>{a, d}));
            ASSERT_EQ(result.failures.size(), 1u);
            EXPECT_EQ(result.failures[0], (FileRemover::Failure{b, SystemMessage::describe(ENOENT)}));
            EXPECT_FALSE(exists(d));
            if (!permanently) {
                ASSERT_EQ(result.trashed.size(), 2u);
                // The second trashed item is the folder d, and b is still inside it. It went with
                // the folder and was not taken out as an item of its own.
                EXPECT_EQ(contents(result.trashed[1].inTrash.appending("b")), "b");
                EXPECT_TRUE(FileRemover::restore(result.trashed).allSucceeded());
                EXPECT_EQ(contents(a), "a");
                EXPECT_EQ(contents(b), "b");
            }
            // Each combination starts from a clean s, including the permanent ones, which leave it
            // behind empty.
            std::filesystem::remove_all((temp_ / "s").bytes());
        }
    }
}

// A tool removes only what its scan listed: a folder on the way replaced by a link to another
// tree leads nowhere, whether the item's identity is known or not.
TEST_F(FileRemoverListed, LinkOnTheWayIsRefused) {
    for (const bool permanently : {true, false}) {
        for (const bool identityKnown : {true, false}) {
            SCOPED_TRACE(std::string(permanently ? "permanently" : "to the Trash") +
                         (identityKnown ? "" : ", identity unknown"));
            const FilePath projects = temp_.makeFolder("projects");
            for (int i = 0; i < 5; ++i)
                temp_.writeFile("projects/a/node_modules/scanned" + std::to_string(i), "s");
            for (int i = 0; i < 30; ++i)
                temp_.writeFile("other/a/node_modules/pkg/f" + std::to_string(i), "o");
            const FilePath listedModules = temp_ / "projects/a/node_modules";
            // Taken before the swap, so the identity belongs to the folder the scan saw.
            FileRemover::RemovalTarget target = listed(listedModules);
            if (!identityKnown) target.identity = {};
            // After the rename and the link, the same path still resolves to a node_modules
            // folder, but to the one under other/. A removal that followed the link would find a
            // plausible target.
            ASSERT_EQ(::rename((temp_ / "projects/a").c_str(), (temp_ / "moved-a").c_str()), 0);
            temp_.makeSymlink("projects/a", (temp_ / "other/a").bytes());

            FileRemover::RemovalOptions options;
            options.scope = projects;
            const auto result = FileRemover::remove({target}, permanently, options);
            EXPECT_TRUE(result.removed.empty());
            EXPECT_TRUE(result.trashed.empty());
            EXPECT_EQ(
                result.failures,
                (std::vector<FileRemover::Failure>{{listedModules, FileRemover::changedSinceScanMessage}}));
            // The trees hold 30 and 5 files, so each count shows that its own tree is whole and
            // that the two were not mixed up.
            EXPECT_EQ(filesBelow(temp_ / "other/a/node_modules"), 30u);
            EXPECT_EQ(filesBelow(temp_ / "moved-a/node_modules"), 5u);
            EXPECT_FALSE(exists(trashFiles().appending("node_modules")));
            for (const char* folder : {"projects", "other", "moved-a"})
                std::filesystem::remove_all((temp_ / folder).bytes());
        }
    }
}

// The path holds something else than the scan saw: another kind, or another item of the same kind.
TEST_F(FileRemoverListed, ItemChangedSinceTheScanIsRefused) {
    struct Case {
        const char* name;
        bool listedFolder;
        bool replacementFolder;
    };
    // Four replacements in two modes. When the kind stays the same, only the device and inode can
    // reveal the change, so those rows depend on the identity and the other two could be caught by
    // the kind alone.
    for (const bool permanently : {true, false}) {
        for (const Case& c :
             {Case{"file-now-folder", false, true}, Case{"file-now-other-file", false, false},
              Case{"folder-now-file", true, false}, Case{"folder-now-other-folder", true, true}}) {
            SCOPED_TRACE(std::string(c.name) + (permanently ? ", permanently" : ", to the Trash"));
            const std::string item = std::string("scope/") + c.name;
            if (c.listedFolder) {
                temp_.writeFile(item + "/inside", "listed");
            } else {
                temp_.writeFile(item, "listed");
            }
            const FileRemover::RemovalTarget target = listed(temp_ / item);
            // The replacement is made beside the item, then takes its place: never the same inode.
            if (c.replacementFolder) {
                for (int i = 0; i < 200; ++i) temp_.writeFile("new/document" + std::to_string(i), "doc");
            } else {
                temp_.writeFile("new", "replacement");
            }
            // The old item must go first: a rename cannot put a folder over a file, a file over a
            // folder, or a folder over one that is not empty.
            std::filesystem::remove_all((temp_ / item).bytes());
            ASSERT_EQ(::rename((temp_ / "new").c_str(), (temp_ / item).c_str()), 0);

            FileRemover::RemovalOptions options;
            options.scope = temp_ / "scope";
            const auto result = FileRemover::remove({target}, permanently, options);
            EXPECT_TRUE(result.removed.empty());
            EXPECT_EQ(
                result.failures,
                (std::vector<FileRemover::Failure>{{target.url, FileRemover::changedSinceScanMessage}}));
            if (c.replacementFolder) {
                // The whole count matters, because a deletion that noticed the change too late
                // would leave fewer than 200 files.
                EXPECT_EQ(filesBelow(temp_ / item), 200u);
            } else {
                EXPECT_EQ(contents(temp_ / item), "replacement");
            }
            std::filesystem::remove_all((temp_ / "scope").bytes());
        }
    }
}

// The picked folder may itself be a link: it is followed once. The record names the item's real
// place, and the item comes back where the caller's path says.
TEST_F(FileRemoverListed, ScopeThatIsALinkIsFollowedOnce) {
    // Resolved here so that it can be compared with the path in the record, even if the temporary
    // folder itself is reached through a link.
    const FilePath real = realPath(temp_.makeFolder("real-projects"));
    temp_.writeFile("real-projects/a/node_modules/x", "x");
    temp_.writeFile("real-projects/b.log", "log");
    const FilePath scope = temp_.makeSymlink("projects", real.bytes());
    const FilePath modules = scope / "a/node_modules";
    const FilePath log = scope / "b.log";

    FileRemover::RemovalOptions options;
    options.scope = scope;
    std::vector<std::size_t> progress;
    // Collects each reported value, so the tests below can check both how often progress is called
    // and that the count rises by one per item.
    options.progress = [&](std::size_t handled) { progress.push_back(handled); };
    const auto result = FileRemover::remove({listed(modules), listed(log)}, false, options);
    ASSERT_TRUE(result.allSucceeded()) << result.failures.front().message;
    EXPECT_EQ(result.removed, (std::vector<FilePath>{modules, log}));
    EXPECT_EQ(progress, (std::vector<std::size_t>{1, 2}));
    ASSERT_EQ(result.trashed.size(), 2u);
    // Two paths are kept for one item: the result has the caller's path through the link, and the
    // record has the resolved one.
    EXPECT_EQ(result.trashed[0].original, modules);
    EXPECT_EQ(Trash::decodePath(readRecord(recordOf(result.trashed[0].inTrash))["Path"]),
              real.bytes() + "/a/node_modules");
    EXPECT_FALSE(exists(real / "a/node_modules"));

    // The same options, with the same callback, serve the restore, so the earlier values must be
    // cleared first.
    progress.clear();
    const auto back = FileRemover::restore(result.trashed, options);
    EXPECT_TRUE(back.allSucceeded());
    EXPECT_EQ(back.removed, (std::vector<FilePath>{modules, log}));
    // The progress counts the items handled and does not give their positions, so it rises from 1
    // to 2 whatever order the restore works in.
    EXPECT_EQ(progress, (std::vector<std::size_t>{1, 2}));
    EXPECT_EQ(contents(real / "a/node_modules/x"), "x");

    // The folder is listed again after its return, since the target must describe the item as it
    // is at this moment.
    const auto gone = FileRemover::remove({listed(modules)}, true, options);
    EXPECT_TRUE(gone.allSucceeded());
    EXPECT_FALSE(exists(real / "a/node_modules"));
    EXPECT_TRUE(exists(real / "a"));
}

// A listed batch keeps the order and results of any batch: a refused item in the middle is one
// failure, the items around it go.
TEST_F(FileRemoverListed, RefusedItemsAreFailuresInInputOrder) {
    const FilePath scope = temp_.makeFolder("scope");
    const FilePath first = temp_.writeFile("scope/first", "1");
    const FilePath changed = temp_.writeFile("scope/changed", "2");
    const FilePath last = temp_.writeFile("scope/sub/last", "3");
    const FilePath outside = temp_.writeFile("outside", "4");
    // As text this path begins with the scope, but it climbs out again: sub and scope are both
    // left, which leads to the file outside. A mere prefix comparison would accept it.
    const FilePath climbing = scope / "sub/../../outside";
    FileRemover::RemovalTarget changedTarget = listed(changed);
    changedTarget.isDirectory = true;  // the scan saw a folder there

    FileRemover::RemovalOptions options;
    options.scope = scope;
    FileRemover::RemovalTarget climbingTarget = listed(outside);
    // The kind and identity are those of the real file, so only the path itself can be the reason
    // for the refusal.
    climbingTarget.url = climbing;
    // Six targets, of which two go and four are refused. The scope folder itself is among the
    // refused: a batch may remove what lies below its scope, not the scope. The last target comes
    // after the refusals, to show that they did not end the batch.
    const auto result = FileRemover::remove(
        {listed(first), changedTarget, listed(outside), climbingTarget, listed(scope), listed(last)}, false,
        options);
    EXPECT_EQ(result.removed, (std::vector<FilePath>{first, last}));
    const std::string invalid = SystemMessage::describe(EINVAL);
    EXPECT_EQ(result.failures,
              (std::vector<FileRemover::Failure>{{changed, FileRemover::changedSinceScanMessage},
                                                 {outside, invalid},
                                                 {climbing, invalid},
                                                 {scope, invalid}}));
    ASSERT_EQ(result.trashed.size(), 2u);
    EXPECT_EQ(result.trashed[1].original, last);
    EXPECT_EQ(contents(changed), "2");
    EXPECT_EQ(contents(outside), "4");
    EXPECT_TRUE(FileRemover::restore(result.trashed).allSucceeded());
}

// A batch keeps its state to itself: two batches on two threads at once each do their own work.
TEST_F(FileRemoverListed, BatchesRunOnTwoThreadsAtOnce) {
    // Each thread writes its own element and the main thread reads them after both joins, so no
    // lock is needed.
    bool succeeded[2] = {false, false};
    std::vector<FileRemover::RemovalTarget> targets[2];
    for (int side = 0; side < 2; ++side) {
        for (int project = 0; project < 10; ++project) {
            // The twenty folders all end in node_modules, so both batches compete for one name in
            // the same Trash while they run.
            const std::string folder =
                "side" + std::to_string(side) + "/p" + std::to_string(project) + "/node_modules";
            for (int i = 0; i < 4; ++i) temp_.writeFile(folder + "/f" + std::to_string(i), "x");
            targets[side].push_back(listed(temp_ / folder));
        }
    }
    auto run = [&](int side) {
        FileRemover::RemovalOptions options;
        options.scope = temp_ / ("side" + std::to_string(side));
        const auto result = FileRemover::remove(targets[side], false, options);
        // The sizes are compared as well, because a batch that did nothing would also report no
        // failures. The restore then runs on the same thread, possibly while the other batch is
        // still at work.
        succeeded[side] = result.allSucceeded() && result.trashed.size() == targets[side].size() &&
                          FileRemover::restore(result.trashed, options).allSucceeded();
    };
    std::thread one(run, 0);
    std::thread two(run, 1);
    one.join();
    two.join();
    EXPECT_TRUE(succeeded[0]);
    EXPECT_TRUE(succeeded[1]);
    for (const auto& side : targets) {
        // Four files in each folder show that it came back whole and to its own place, not swapped
        // with one from the other side.
        for (const auto& target : side) EXPECT_EQ(filesBelow(target.url), 4u) << target.url.bytes();
    }
}

// A restore that is refused while the item is still in the Trash says why; only an item gone from
// the Trash reads as gone.
TEST_F(FileRemoverTrash, RefusedRestoreSaysWhatHappened) {
    // Starting from the resolved folder keeps links out of the item paths, so the only link on the
    // way is the one this test puts in place of proj.
    const FilePath base = realPath(temp_.path());
    const char* names[] = {"proj/moved-away", "no-record", "bad-record", "other-place", "gone", "replaced"};
    // The contents "1" to "6" follow the order of the names, which lets the checks at the end
    // recognise each item in the Trash.
    for (int i = 0; i < 6; ++i) temp_.writeFile(names[i], std::to_string(i + 1));
    std::vector<FilePath> items;
    for (const char* name : names) items.push_back(base / name);
    const auto result = FileRemover::remove(items, false);
    ASSERT_EQ(result.trashed.size(), items.size());
    const auto& trashed = result.trashed;

    // The folder on the way is now a link to another folder.
    ASSERT_EQ(::rename((temp_ / "proj").c_str(), (temp_ / "proj-old").c_str()), 0);
    temp_.makeFolder("elsewhere");
    temp_.makeSymlink("proj", (base / "elsewhere").bytes());
    // The record is missing, or unreadable.
    ASSERT_EQ(::unlink(recordOf(trashed[1].inTrash).c_str()), 0);
    // "%zz" is not a valid escape, so the path in this record cannot be decoded. It gets the same
    // message as a record that is missing.
    std::ofstream(recordOf(trashed[2].inTrash).bytes()) << "[Trash Info]\nPath=/%zz\n";
    // The record names another place.
    std::ofstream(recordOf(trashed[3].inTrash).bytes()) << "[Trash Info]\nPath=/somewhere/else\n";
    // The item was deleted from the Trash.
    ASSERT_EQ(::unlink(trashed[4].inTrash.c_str()), 0);
    // Deleted from the Trash, and another item from the same place took its name there.
    ASSERT_EQ(::unlink(trashed[5].inTrash.c_str()), 0);
    // The record has to go as well as the item, so that the name is free and the newcomer takes
    // exactly the same place in the Trash.
    ASSERT_EQ(::unlink(recordOf(trashed[5].inTrash).c_str()), 0);
    temp_.writeFile("replaced", "newcomer");
    const auto newcomer = FileRemover::remove({items[5]}, false);
    ASSERT_EQ(newcomer.trashed.at(0).inTrash, trashed[5].inTrash);
    // A file system may hand a freed inode to the next file, in which case the identity is equal
    // and the birth time is the remaining difference. It helps only where the earlier item has one
    // recorded.
    const bool told = newcomer.trashed[0].identity != trashed[5].identity ||
                      (trashed[5].bornAt && newcomer.trashed[0].bornAt != trashed[5].bornAt);

    const auto back = FileRemover::restore(trashed);
    EXPECT_TRUE(back.removed.empty());
    // One row per item, in input order. The last two share a message: a name taken over by a
    // newcomer reads the same as a name that is empty.
    std::vector<FileRemover::Failure> expected{
        {items[0], Trash::originMovedMessage},      {items[1], Trash::recordUnreadableMessage},
        {items[2], Trash::recordUnreadableMessage}, {items[3], Trash::otherOriginMessage},
        {items[4], Trash::notInTrashMessage},       {items[5], Trash::notInTrashMessage}};
    if (!told) {
        // A reused inode and no birth time: nothing tells the newcomer apart (it comes back).
        expected.pop_back();
        std::cerr << "the file system gave the newcomer the same inode and keeps no birth time\n";
    }
    EXPECT_EQ(back.failures, expected);
    // The first four items were refused while still in the Trash, so their contents "1" to "4"
    // must still be there.
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(contents(trashed[i].inTrash), std::to_string(i + 1));
    // Had the restore followed the link at proj, the first item would have landed in this folder.
    EXPECT_FALSE(exists(base / "elsewhere/moved-away"));
    if (told) {
        EXPECT_FALSE(exists(items[5]));
        EXPECT_EQ(contents(newcomer.trashed[0].inTrash), "newcomer");
        // The newcomer's own result still works after the refusal, so the failed attempt with the
        // older one did not damage its record.
        EXPECT_TRUE(FileRemover::restore(newcomer.trashed).allSucceeded());
        EXPECT_EQ(contents(items[5]), "newcomer");
    }
}
