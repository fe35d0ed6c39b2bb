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
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>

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
using quillmere::testing::TempDir;
namespace FileRemover = quillmere::FileRemover;
namespace SystemMessage = quillmere::SystemMessage;
namespace Trash = quillmere::Trash;

namespace {

constexpr uid_t nobody = 65534;

FilePath realPath(const FilePath& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    FilePath result{std::string(real ? real : "")};
    std::free(real);
    return result;
}

// The key=value lines of a .trashinfo record, with its header under "header".
std::map<std::string, std::string> readRecord(const FilePath& path) {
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
        if (HasFatalFailure()) return;
        struct stat dataInfo {};
        struct stat fixtureInfo {};
        ASSERT_EQ(::stat(data_.c_str(), &dataInfo), 0);
        ASSERT_EQ(::stat(temp_.path().c_str(), &fixtureInfo), 0);
        ASSERT_EQ(dataInfo.st_dev, fixtureInfo.st_dev);
    }

    FilePath trashFiles() const { return data_.appending("Trash/files"); }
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
        if (::getrlimit(RLIMIT_NOFILE, &files) != 0) ::_exit(125);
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
    const FilePath odd = temp_.writeFile("work/mon fichier \xff\xfe%41+.txt", "odd");
    const std::vector<FilePath> urls{file, folder, link, odd};

    const auto result = FileRemover::remove(urls, false);
    ASSERT_TRUE(result.allSucceeded()) << result.failures.front().message;
    EXPECT_TRUE(result.canUndo());
    EXPECT_EQ(result.removed, urls);
    ASSERT_EQ(result.trashed.size(), urls.size());

    const std::regex date(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)");
    for (std::size_t i = 0; i < urls.size(); ++i) {
        const auto& item = result.trashed[i];
        EXPECT_EQ(item.original, urls[i]);
        EXPECT_EQ(item.inTrash.parent(), trashFiles());
        EXPECT_EQ(item.inTrash.lastComponent(), urls[i].lastComponent());
        EXPECT_FALSE(exists(urls[i]));
        EXPECT_TRUE(exists(item.inTrash));
        auto record = readRecord(recordOf(item.inTrash));
        EXPECT_EQ(record["header"], "[Trash Info]");
        EXPECT_EQ(Trash::decodePath(record["Path"]),
                  realPath(temp_.path()).bytes() + "/work/" + urls[i].lastComponent());
        EXPECT_TRUE(std::regex_match(record["DeletionDate"], date)) << record["DeletionDate"];
    }
    // The link went to the Trash as a link; what it pointed to stayed.
    struct stat linkInfo {};
    ASSERT_EQ(::lstat(result.trashed[2].inTrash.c_str(), &linkInfo), 0);
    EXPECT_TRUE(S_ISLNK(linkInfo.st_mode));
    EXPECT_EQ(contents(target.appending("kept.txt")), "kept");
    // The percent sign and the raw bytes are escaped: the record is plain ASCII.
    EXPECT_EQ(readRecord(recordOf(result.trashed[3].inTrash))["Path"].find('\xff'), std::string::npos);

    const auto back = FileRemover::restore(result.trashed);
    EXPECT_TRUE(back.allSucceeded());
    EXPECT_FALSE(back.canUndo());
    EXPECT_EQ(back.removed, urls);
    EXPECT_EQ(contents(file), "alpha");
    EXPECT_EQ(contents(folder.appending("inner/deep.txt")), "deep");
    EXPECT_EQ(contents(odd), "odd");
    char linkTarget[4096] = {};
    ASSERT_GT(::readlink(link.c_str(), linkTarget, sizeof linkTarget - 1), 0);
    EXPECT_EQ(std::string(linkTarget), target.bytes());
    for (const auto& item : result.trashed) {
        EXPECT_FALSE(exists(item.inTrash));
        EXPECT_FALSE(exists(recordOf(item.inTrash)));
    }
}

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
            EXPECT_FALSE(exists(item.appending("inside")));
        } else {
            EXPECT_EQ(contents(item), "newcomer");
        }
        EXPECT_TRUE(exists(gone.trashed[0].inTrash));
        EXPECT_TRUE(exists(recordOf(gone.trashed[0].inTrash)));
    }
}

TEST_F(FileRemoverTrash, RestoreFailsWithoutParentOrAfterEmptying) {
    const FilePath nested = temp_.writeFile("gone/x", "x");
    const FilePath plain = temp_.writeFile("y", "y");
    const auto result = FileRemover::remove({nested, plain}, false);
    ASSERT_EQ(result.trashed.size(), 2u);
    ASSERT_EQ(::rmdir((temp_ / "gone").c_str()), 0);
    // The Trash was emptied meanwhile, and another item of the same name went there since.
    ASSERT_EQ(::unlink(result.trashed[1].inTrash.c_str()), 0);
    ASSERT_EQ(::unlink(recordOf(result.trashed[1].inTrash).c_str()), 0);
    const auto newcomer = FileRemover::remove({temp_.writeFile("elsewhere/y", "newcomer")}, false);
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
    const auto result = FileRemover::remove({child, sub, project}, false);
    ASSERT_TRUE(result.allSucceeded());
    ASSERT_EQ(result.trashed.size(), 3u);

    const auto back = FileRemover::restore(result.trashed);
    EXPECT_TRUE(back.allSucceeded()) << back.failures.front().message;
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
    EXPECT_FALSE(exists(trashFiles().appending("info")));
    EXPECT_FALSE(exists(trashFiles().appending("earlier.txt.2")));
    EXPECT_TRUE(FileRemover::restore(earlier.trashed).allSucceeded());
}

TEST_F(FileRemoverTrash, FailureMidBatchDoesNotStopIt) {
    for (bool permanently : {false, true}) {
        SCOPED_TRACE(permanently ? "permanently" : "to the Trash");
        const FilePath a = temp_.writeFile("a", "a");
        const FilePath missing = temp_ / "missing";
        const FilePath b = temp_.writeFile("b", "b");
        const auto result = FileRemover::remove({a, missing, b, a}, permanently);

        EXPECT_EQ(result.removed, (std::vector<FilePath>{a, b}));
        const std::string notFound = SystemMessage::describe(ENOENT);
        EXPECT_EQ(result.failures, (std::vector<FileRemover::Failure>{{missing, notFound}, {a, notFound}}));
        EXPECT_FALSE(result.allSucceeded());
        EXPECT_FALSE(exists(a));
        EXPECT_FALSE(exists(b));
        EXPECT_EQ(result.trashed.size(), permanently ? 0u : 2u);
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
    ASSERT_EQ(::mkfifo((temp_ / "victim/fifo").c_str(), 0600), 0);
    std::string chain = "victim/chain";
    for (int i = 0; i < 64; ++i) chain += "/d";
    temp_.writeFile(chain + "/leaf", "x");
    const FilePath lonelyLink = temp_.makeSymlink("lonely-link", outside.bytes());

    const auto result = FileRemover::remove({temp_ / "victim", lonelyLink}, true);
    EXPECT_TRUE(result.allSucceeded()) << result.failures.front().message;
    EXPECT_FALSE(result.canUndo());
    EXPECT_TRUE(result.trashed.empty());
    EXPECT_FALSE(exists(temp_ / "victim"));
    EXPECT_FALSE(exists(lonelyLink));
    EXPECT_EQ(contents(outside.appending("keep.txt")), "keep");

    EXPECT_THROW(FileRemover::deletePermanently(FilePath("/")), FileOperationError);
    EXPECT_THROW(FileRemover::deletePermanently(FilePath("relative/path")), FileOperationError);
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
    const FilePath target = temp_.writeFile("folder/target", "kept");
    const FilePath withNul(target.bytes() + "\0suffix"s);
    const FilePath folderWithNul(target.parent().bytes() + "\0/target"s);
    const std::string invalid = SystemMessage::describe(EINVAL);

    for (const bool permanently : {true, false}) {
        const auto result = FileRemover::remove({withNul, folderWithNul}, permanently);
        EXPECT_TRUE(result.removed.empty());
        EXPECT_FALSE(result.canUndo());
        EXPECT_EQ(result.failures,
                  (std::vector<FileRemover::Failure>{{withNul, invalid}, {folderWithNul, invalid}}));
    }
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
    int fd = ::open(chain.root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int level = 1; fd >= 0 && level <= 2000; ++level) {
        if (level % 1000 == 0) {
            // A side chain "e" of 100 levels, with a file at its end.
            int side = fd;
            for (int inner = 0; side >= 0 && inner < 100; ++inner) {
                ASSERT_EQ(::mkdirat(side, "e", 0755), 0);
                const int next = ::openat(side, "e", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                if (side != fd) ::close(side);
                side = next;
            }
            ASSERT_GE(side, 0);
            const int file = ::openat(side, "f", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            ASSERT_GE(file, 0);
            ::close(file);
            ::close(side);
        }
        const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = next;
    }
    ASSERT_GE(fd, 0);
    ::close(fd);

    const auto status = withOpenFileLimit(64, [&] {
        const auto result = FileRemover::remove({chain.root()}, true);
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
    EXPECT_LE(result.trashed[0].inTrash.lastComponent().size() + 10, 255u);
    EXPECT_TRUE(FileRemover::restore(result.trashed).allSucceeded());
    EXPECT_EQ(contents(longItem), "long");
}

// Permission checks apply only without root: the checks run in a child that dropped to nobody.
TEST_F(FileRemoverPermanent, FailureInsideFolderIsReportedForTheItem) {
    const FilePath area = temp_.makeFolder("area");
    const FilePath victim = temp_.writeFile("area/victim/locked/file", "x").parent().parent();
    temp_.writeFile("area/victim/free.txt", "x");
    for (const FilePath& path : {area, victim, victim.appending("locked"), victim.appending("locked/file"),
                                 victim.appending("free.txt")}) {
        ASSERT_EQ(::lchown(path.c_str(), nobody, nobody), 0);
    }
    ASSERT_EQ(::chmod(victim.appending("locked").c_str(), 0555), 0);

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
    EXPECT_TRUE(exists(ownData.appending("Trash/info")));
    EXPECT_FALSE(exists(ownData.appending("Trash/info/file.trashinfo")));
}
