#include <fcntl.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/DuplicateFinder.h"
#include "core/ParallelFor.h"
#include "tests/core/ScanFixtures.h"
#include "tests/support/MountNamespace.h"
#include "tests/support/TempDir.h"
#include "tests/support/Unprivileged.h"

using namespace quillmere;
using namespace quillmere::testing;
using Phase = DuplicateFinder::DuplicateProgress::Phase;

namespace {

// SHA-256 of some bytes in lower-case hexadecimal, computed here without the finder's code.
std::string sha256Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    std::string text;
    static constexpr char digits[] = "0123456789abcdef";
    for (unsigned i = 0; i < length; ++i) {
        text += digits[digest[i] >> 4];
        text += digits[digest[i] & 0xf];
    }
    return text;
}

// Bytes that differ from position to position, so head, middle and tail all differ between seeds.
std::string content(std::size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    uint32_t state = seed * 2654435761u + 1;
    for (auto& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

// st_mtim of a file, as the walk reads it.
Entry::Date modifiedAt(const FilePath& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0);
    return Entry::Date(std::chrono::duration_cast<Entry::Date::duration>(
        std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
}

std::string decimal(int64_t value) {
    char text[24];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

struct Progress {
    int64_t count;
    Phase phase;
    friend bool operator==(const Progress&, const Progress&) = default;
};

struct Search {
    DuplicateFinder::Result result;
    std::vector<Progress> progress;
};

Search search(const FilePath& under, int64_t minimumSize = 1,
              int64_t maxTracked = DuplicateFinder::defaultMaxTrackedFiles,
              int64_t maxVisited = DuplicateFinder::defaultMaxVisited,
              const std::function<void(Phase)>& onPhase = nullptr) {
    Search out;
    out.result = DuplicateFinder::computeGroups(
        under, minimumSize, maxTracked, maxVisited, [] { return false; },
        [&](int64_t count, Phase phase) {
            out.progress.push_back({count, phase});
            if (onPhase) onPhase(phase);
        });
    return out;
}

// The paths of each group, relative to `root`, groups in result order.
std::vector<std::vector<std::string>> paths(const std::vector<DuplicateGroup>& groups, const FilePath& root) {
    std::vector<std::vector<std::string>> all;
    for (const auto& group : groups) {
        std::vector<std::string> one;
        for (const auto& entry : group.entries)
            one.push_back(entry.url.bytes().substr(root.bytes().size() + 1));
        all.push_back(one);
    }
    return all;
}

using Paths = std::vector<std::vector<std::string>>;

}  // namespace

TEST(DuplicateFinder, GroupIdsFollowTheStageThatFormedThem) {
    struct Case {
        std::size_t size;
        std::string form;  // head, headtail, full
    };
    const Case cases[] = {{1, "head"},          {65536, "head"},  {65537, "headtail"},
                          {131072, "headtail"}, {131073, "full"}, {3 * 1048576 + 5, "full"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        TempDir temp;
        const std::string bytes = content(c.size, static_cast<unsigned>(c.size));
        temp.writeFile("t/one", bytes);
        temp.writeFile("t/sub/two", bytes);
        temp.writeFile("t/other", content(c.size, 7));  // same size, other content: never grouped
        const auto found = search(temp / "t");
        ASSERT_EQ(found.result.groups.size(), 1u);
        const DuplicateGroup& group = found.result.groups[0];

        const std::string head =
            sha256Hex(std::string_view(bytes).substr(0, std::min<std::size_t>(c.size, 65536)));
        const std::string tail =
            sha256Hex(std::string_view(bytes).substr(c.size - std::min<std::size_t>(c.size, 65536)));
        std::string expected;
        if (c.form == "head") expected = "head:" + decimal(static_cast<int64_t>(c.size)) + "|" + head;
        if (c.form == "headtail")
            expected = "headtail:" + decimal(static_cast<int64_t>(c.size)) + "|" + head + "|" + tail;
        if (c.form == "full") expected = sha256Hex(bytes);
        EXPECT_EQ(group.id, expected);
        EXPECT_EQ(group.sizeBytes(), static_cast<int64_t>(c.size));
        EXPECT_EQ(group.wastedBytes(), static_cast<int64_t>(c.size));
        ASSERT_EQ(group.entries.size(), 2u);
        EXPECT_EQ(group.entries[0], (Entry{temp / "t/one", "one", static_cast<int64_t>(c.size), false,
                                           modifiedAt(temp / "t/one")}));
        EXPECT_EQ(group.entries[1], (Entry{temp / "t/sub/two", "two", static_cast<int64_t>(c.size), false,
                                           modifiedAt(temp / "t/sub/two")}));
        EXPECT_FALSE(found.result.truncated);
    }
}

TEST(DuplicateFinder, GroupsMatchAnOracleOnAMixedTree) {
    // Sizes on both sides of every stage boundary, copies, near copies (one byte changed at the
    // start, the middle or the end) and files alone: the groups must be exactly the sets of files
    // with the same content, whatever order the digests of the different sizes finish in.
    TempDir temp;
    const std::size_t sizes[] = {1, 100, 65535, 65536, 65537, 131072, 131073, 400000, 2 * 1048576 + 1};
    std::map<std::string, std::vector<std::string>> byContent;
    unsigned seed = 1;
    int file = 0;
    for (std::size_t size : sizes) {
        for (int set = 0; set < 4; ++set) {
            std::string bytes = content(size, seed++);
            const int copies = 1 + (set % 3);
            for (int copy = 0; copy < copies; ++copy) {
                const std::string name = "d" + std::to_string(file % 5) + "/f" + std::to_string(file);
                ++file;
                temp.writeFile("t/" + name, bytes);
                byContent[bytes].push_back(name);
            }
            for (std::size_t at : {std::size_t{0}, size / 2, size - 1}) {
                std::string near = bytes;
                near[at] = static_cast<char>(near[at] ^ 0x20);
                if (near == bytes || byContent.count(near)) continue;
                const std::string name = "d" + std::to_string(file % 5) + "/f" + std::to_string(file);
                ++file;
                temp.writeFile("t/" + name, near);
                byContent[near].push_back(name);
            }
        }
    }
    std::set<std::vector<std::string>> expected;
    for (auto& [bytes, names] : byContent) {
        if (names.size() < 2) continue;
        std::sort(names.begin(), names.end());
        expected.insert(names);
    }
    const auto found = search(temp / "t");
    const auto groups = paths(found.result.groups, temp / "t");
    EXPECT_EQ(std::set<std::vector<std::string>>(groups.begin(), groups.end()), expected);
    EXPECT_EQ(groups.size(), expected.size());
    for (std::size_t i = 1; i < found.result.groups.size(); ++i) {
        EXPECT_GE(found.result.groups[i - 1].wastedBytes(), found.result.groups[i].wastedBytes());
    }
}

TEST(DuplicateFinder, NearCopiesFormNoGroup) {
    struct Case {
        const char* what;
        std::size_t size;
        std::size_t changedAt;  // the one byte that differs between the two files
    };
    const Case cases[] = {
        {"last byte of a head-only file", 65536, 65535},
        {"same head, other tail", 100000, 99999},
        {"same head and tail, other middle", 300000, 150000},
        {"same head and tail, other byte in the second chunk", 3 * 1048576, 1048576 + 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir temp;
        std::string bytes = content(c.size, 3);
        temp.writeFile("t/a", bytes);
        bytes[c.changedAt] = static_cast<char>(bytes[c.changedAt] ^ 0x5a);
        temp.writeFile("t/b", bytes);
        EXPECT_TRUE(search(temp / "t").result.groups.empty());
    }
    // A copy with one byte more has another size and is never even read.
    TempDir temp;
    const std::string bytes = content(5000, 4);
    temp.writeFile("t/a", bytes);
    temp.writeFile("t/b", bytes + "x");
    EXPECT_TRUE(search(temp / "t").result.groups.empty());
}

TEST(DuplicateFinder, ThreeCopiesAndANearCopy) {
    TempDir temp;
    std::string bytes = content(200000, 9);
    temp.writeFile("t/1", bytes);
    temp.writeFile("t/2", bytes);
    temp.writeFile("t/3", bytes);
    bytes[100000] ^= 1;
    temp.writeFile("t/near", bytes);
    const auto groups = search(temp / "t").result.groups;
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(paths(groups, temp / "t"), (Paths{{"1", "2", "3"}}));
    EXPECT_EQ(groups[0].wastedBytes(), 400000);
}

TEST(DuplicateFinder, EmptyFilesAndTheMinimumSize) {
    TempDir temp;
    temp.writeFile("t/empty1", "");
    temp.writeFile("t/empty2", "");
    temp.writeFile("t/small1", std::string(999, 's'));
    temp.writeFile("t/small2", std::string(999, 's'));
    temp.writeFile("t/big1", std::string(1000, 'b'));
    temp.writeFile("t/big2", std::string(1000, 'b'));
    for (int64_t minimum : {-5, 0, 1}) {
        EXPECT_EQ(paths(search(temp / "t", minimum).result.groups, temp / "t"),
                  (Paths{{"big1", "big2"}, {"small1", "small2"}}))
            << minimum;
    }
    EXPECT_EQ(paths(search(temp / "t", 1000).result.groups, temp / "t"), (Paths{{"big1", "big2"}}));
    EXPECT_TRUE(search(temp / "t", 1001).result.groups.empty());
}

TEST(DuplicateFinder, Limits) {
    TempDir temp;
    for (const char* name : {"a", "b", "c"}) temp.writeFile(std::string("t/") + name, "same");

    // Two recorded: the third qualifying file stops the walk, the two recorded still form a group.
    const auto two = search(temp / "t", 1, 2);
    ASSERT_EQ(two.result.groups.size(), 1u);
    EXPECT_EQ(two.result.groups[0].entries.size(), 2u);
    EXPECT_TRUE(two.result.truncated);
    EXPECT_EQ(two.progress, (std::vector<Progress>{{3, Phase::hashing}}));

    for (int64_t none : {0, -1}) {
        const auto nothing = search(temp / "t", 1, none);
        EXPECT_TRUE(nothing.result.groups.empty());
        EXPECT_TRUE(nothing.result.truncated);
        EXPECT_EQ(nothing.progress, (std::vector<Progress>{{1, Phase::hashing}})) << none;
    }

    // One met: the first file stops the walk unrecorded.
    const auto met = search(temp / "t", 1, DuplicateFinder::defaultMaxTrackedFiles, 1);
    EXPECT_TRUE(met.result.groups.empty());
    EXPECT_TRUE(met.result.truncated);
    EXPECT_EQ(met.progress, (std::vector<Progress>{{1, Phase::hashing}}));

    // Limits that are not reached change nothing.
    const auto roomy = search(temp / "t", 1, 3, 4);
    ASSERT_EQ(roomy.result.groups.size(), 1u);
    EXPECT_EQ(roomy.result.groups[0].entries.size(), 3u);
    EXPECT_FALSE(roomy.result.truncated);
}

TEST(DuplicateFinder, ProgressSequences) {
    struct Case {
        int files;
        std::vector<Progress> expected;
    };
    const Case cases[] = {
        {0, {{0, Phase::hashing}}},
        {4096, {{4096, Phase::scanning}, {4096, Phase::hashing}}},
        {10000, {{4096, Phase::scanning}, {8192, Phase::scanning}, {10000, Phase::hashing}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files);
        TempDir temp;
        temp.makeFolder("t");
        // Spread over folders so the walk runs on several threads.
        for (int i = 0; i < c.files; ++i) {
            temp.writeFile("t/d" + std::to_string(i % 16) + "/f" + std::to_string(i), i % 3 == 0 ? "x" : "");
        }
        const auto found = search(temp / "t");
        EXPECT_EQ(found.progress, c.expected);

        // A consumer that reads only once the search is over gets the done snapshot alone.
        auto stream = DuplicateFinder::stream(temp / "t", 1);
        waitForDetachedThreads();
        const auto last = stream.next();
        ASSERT_TRUE(last);
        EXPECT_EQ(last->phase, Phase::done);
        EXPECT_EQ(last->scanned, c.expected.back().count);
        EXPECT_EQ(last->groups, found.result.groups);
        EXPECT_FALSE(last->truncated);
        EXPECT_FALSE(stream.next());
    }
}

TEST(DuplicateFinder, StreamSendsHashingThenDone) {
    TempDir temp;
    temp.writeFile("t/a", "copy");
    temp.writeFile("t/b", "copy");
    auto stream = DuplicateFinder::stream(temp / "t", 1);
    std::vector<DuplicateFinder::DuplicateProgress> seen;
    while (auto value = stream.next()) seen.push_back(std::move(*value));
    ASSERT_FALSE(seen.empty());
    const auto& done = seen.back();
    EXPECT_EQ(done.phase, Phase::done);
    EXPECT_EQ(done.scanned, 2);
    ASSERT_EQ(done.groups.size(), 1u);
    for (std::size_t i = 0; i + 1 < seen.size(); ++i) {
        EXPECT_EQ(seen[i], (DuplicateFinder::DuplicateProgress(2, {}, Phase::hashing, false)));
    }

    // A folder that cannot be opened: no hashing snapshot, a done snapshot with 0.
    auto missing = DuplicateFinder::stream(temp / "missing", 1);
    waitForDetachedThreads();
    EXPECT_EQ(missing.next(), (DuplicateFinder::DuplicateProgress(0, {}, Phase::done, false)));
    EXPECT_FALSE(missing.next());
}

TEST(DuplicateFinder, GroupOrderAndEntryOrder) {
    TempDir temp;
    // Wasted bytes: six one-byte copies waste 5, two 5-byte copies waste 5, two 3-byte copies waste 3.
    for (int i = 0; i < 6; ++i) temp.writeFile("t/ones/" + std::to_string(i), "1");
    temp.writeFile("t/z/five", "55555");
    temp.writeFile("t/a/five", "55555");
    temp.writeFile("t/three1", "333");
    temp.writeFile("t/three2", "333");
    // Equal waste across stages: the head-stage group (3 × 60000) before the head-and-tail group
    // (2 × 120000), though its files are smaller.
    const std::string sixty = content(60000, 1);
    for (const char* name : {"t/h1", "t/h2", "t/h3"}) temp.writeFile(name, sixty);
    const std::string big = content(120000, 2);
    temp.writeFile("t/ht/\xc3\xa9", big);  // U+00E9 sorts after every ASCII name
    temp.writeFile("t/ht/z", big);
    const auto groups = search(temp / "t").result.groups;
    EXPECT_EQ(paths(groups, temp / "t"), (Paths{
                                             {"h1", "h2", "h3"},
                                             {"ht/z", "ht/\xc3\xa9"},
                                             {"ones/0", "ones/1", "ones/2", "ones/3", "ones/4", "ones/5"},
                                             {"a/five", "z/five"},
                                             {"three1", "three2"},
                                         }));
    ASSERT_EQ(groups.size(), 5u);
    EXPECT_EQ(groups[0].id.substr(0, 5), "head:");
    EXPECT_EQ(groups[1].id.substr(0, 9), "headtail:");
    EXPECT_EQ(groups[2].entries[0].name, "0");
}

TEST(DuplicateFinder, UnreadableCopiesDropOut) {
    TempDir temp;
    temp.writeFile("pair/a", "pair content");
    temp.writeFile("pair/b", "pair content");
    const std::string big = content(300000, 5);
    for (const char* name : {"trio/a", "trio/b", "trio/c"}) temp.writeFile(name, big);
    ::chmod((temp / "pair/b").c_str(), 0);
    ::chmod((temp / "trio/c").c_str(), 0);
    auto status = runUnprivileged([&] {
        const auto found = DuplicateFinder::computeGroups(temp.path(), 1, 100, 100, nullptr, nullptr);
        if (paths(found.groups, temp.path()) != Paths{{"trio/a", "trio/b"}}) return 1;
        return 0;
    });
    if (!status) GTEST_SKIP() << "cannot drop privileges here";
    EXPECT_EQ(*status, 0);
}

TEST(DuplicateFinder, FilesChangedAfterTheWalkDropOut) {
    // Each change is made when the walk is over and before the first digest is read.
    struct Case {
        const char* what;
        std::function<void(const TempDir&)> change;
    };
    const std::string bytes = content(200000, 6);
    const Case cases[] = {
        {"replaced by a FIFO (never blocks)",
         [](const TempDir& temp) {
             ::unlink((temp / "t/c").c_str());
             ::mkfifo((temp / "t/c").c_str(), 0644);
         }},
        {"replaced by a link to its twin",
         [](const TempDir& temp) {
             ::unlink((temp / "t/c").c_str());
             ::symlink((temp / "t/a").c_str(), (temp / "t/c").c_str());
         }},
        {"replaced by a hard link to its twin",
         [](const TempDir& temp) {
             ::unlink((temp / "t/c").c_str());
             ::link((temp / "t/a").c_str(), (temp / "t/c").c_str());
         }},
        {"grown", [&](const TempDir& temp) { temp.writeFile("t/c", bytes + "more"); }},
        {"shrunk", [&](const TempDir& temp) { ::truncate((temp / "t/c").c_str(), 100); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir temp;
        for (const char* name : {"t/a", "t/b", "t/c"}) temp.writeFile(name, bytes);
        const auto found = search(temp / "t", 1, 100, 100, [&](Phase phase) {
            if (phase == Phase::hashing) c.change(temp);
        });
        EXPECT_EQ(paths(found.result.groups, temp / "t"), (Paths{{"a", "b"}}));
    }
}

// A file rewritten in place (same inode, same size) between two of its digests is no longer the
// file the first digest read: it drops out instead of joining a group on half-old content.
TEST(DuplicateFinder, FileRewrittenBetweenItsDigestsDropsOut) {
    TempDir temp;
    const std::string bytes = content(100000, 9);  // compared by its head, then its tail
    for (const char* name : {"t/a", "t/b", "t/c"}) {
        const FilePath path = temp.writeFile(name, bytes);
        // An old time, so that the rewrite changes it whatever the clock's granularity.
        const struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
    }
    int checks = 0;
    const auto result = DuplicateFinder::computeGroups(
        temp / "t", 1, 100, 100,
        [&] {
            if (++checks == 2) {  // every head is known, the tails are next
                const int fd = ::open((temp / "t/a").c_str(), O_WRONLY | O_CLOEXEC);
                EXPECT_EQ(::pwrite(fd, "rewritten", 9, 0), 9);
                ::close(fd);
            }
            return false;
        },
        nullptr);
    EXPECT_EQ(checks, 3);
    EXPECT_EQ(paths(result.groups, temp / "t"), (Paths{{"b", "c"}}));
}

TEST(DuplicateFinder, OneFileReachedByTwoPathsCountsOnce) {
    TempDir temp;
    const FilePath original = temp.writeFile("t/b-original", "linked content");
    ASSERT_EQ(::link(original.c_str(), (temp / "t/a-link").c_str()), 0);
    EXPECT_TRUE(search(temp / "t").result.groups.empty());

    // With a real copy, the file takes part once, under its first path in byte order.
    temp.writeFile("t/copy", "linked content");
    EXPECT_EQ(paths(search(temp / "t").result.groups, temp / "t"), (Paths{{"a-link", "copy"}}));
}

TEST(DuplicateFinder, BindMountedAliasCountsOnce) {
    TempDir temp;
    temp.writeFile("t/data/file", "only copy");
    temp.makeFolder("t/alias");
    if (::mount((temp / "t/data").c_str(), (temp / "t/alias").c_str(), nullptr, MS_BIND, nullptr) != 0) {
        GTEST_SKIP() << "bind mounts are not allowed here";
    }
    struct Unmount {
        FilePath at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{temp / "t/alias"};
    EXPECT_TRUE(search(temp / "t").result.groups.empty());
}

TEST(DuplicateFinder, LinksPrunedFoldersAndTrashContributeNothing) {
    TempDir temp;
    const char* copy = "the one real copy";
    temp.writeFile("t/file", copy);
    temp.makeSymlink("t/link", (temp / "t/file").bytes());
    temp.makeSymlink("t/link-to-folder", (temp / "t/real").bytes());
    temp.writeFile("t/real/other", "another content");
    temp.writeFile("t/real/other-copy", "another content");
    temp.writeFile("t/.git/objects/x", copy);
    temp.writeFile("t/sub/.hg/x", copy);
    temp.writeFile("t/.svn/x", copy);
    temp.writeFile("t/.Trash/1000/files/x", copy);
    temp.writeFile("t/.Trash-1000/files/x", copy);
    temp.writeFile("t/data/Trash/files/x", copy);  // the home trash below
    ::mkfifo((temp / "t/pipe").c_str(), 0644);
    // Entered: names that only look alike.
    temp.writeFile("t/.GIT/x", copy);
    temp.writeFile("t/.Trash-old/x", copy);
    temp.writeFile("t/Trash/x", copy);

    const char* previous = std::getenv("XDG_DATA_HOME");
    const std::string saved = previous ? previous : "";
    ::setenv("XDG_DATA_HOME", (temp / "t/data").c_str(), 1);
    const auto found = search(temp / "t");
    if (previous) {
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
    EXPECT_EQ(paths(found.result.groups, temp / "t"),
              (Paths{{".GIT/x", ".Trash-old/x", "Trash/x", "file"}, {"real/other", "real/other-copy"}}));
    // Met: the six files outside pruned and trash folders, and the FIFO.
    EXPECT_EQ(found.progress, (std::vector<Progress>{{7, Phase::hashing}}));

    // A pruned name as the searched folder itself is searched.
    EXPECT_EQ(search(temp / "t/.git").progress, (std::vector<Progress>{{1, Phase::hashing}}));
}

TEST(DuplicateFinder, SparseFilesAreMeasuredByTheirContent) {
    TempDir temp;
    temp.makeFolder("t");
    for (const char* name : {"t/a", "t/b"}) {
        const int fd = ::open((temp / name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, "x", 1, 4'000'000), 1);
        ASSERT_EQ(::ftruncate(fd, 8'000'000), 0);
        ::close(fd);
    }
    const auto groups = search(temp / "t").result.groups;
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].sizeBytes(), 8'000'000);
    EXPECT_EQ(groups[0].id.size(), 64u);
}

TEST(DuplicateFinder, CancellationDuringTheWalk) {
    TempDir temp;
    for (int i = 0; i < 10000; ++i)
        temp.writeFile("t/d" + std::to_string(i % 8) + "/f" + std::to_string(i), "same");
    int checks = 0;
    std::vector<Progress> progress;
    const auto result = DuplicateFinder::computeGroups(
        temp / "t", 1, DuplicateFinder::defaultMaxTrackedFiles, DuplicateFinder::defaultMaxVisited,
        [&] { return ++checks == 2; },
        [&](int64_t count, Phase phase) {
            progress.push_back({count, phase});
        });
    EXPECT_TRUE(result.groups.empty());
    EXPECT_FALSE(result.truncated);
    EXPECT_EQ(checks, 2);  // at 4096, then at 8192 where it stopped
    EXPECT_EQ(progress, (std::vector<Progress>{{4096, Phase::scanning}}));

    // Cancelled right after the walk: no hashing call, no groups.
    progress.clear();
    checks = 0;
    const auto after = DuplicateFinder::computeGroups(
        temp / "t", 1, DuplicateFinder::defaultMaxTrackedFiles, DuplicateFinder::defaultMaxVisited,
        [&] { return ++checks == 3; },
        [&](int64_t count, Phase phase) {
            progress.push_back({count, phase});
        });
    EXPECT_TRUE(after.groups.empty());
    EXPECT_EQ(progress, (std::vector<Progress>{{4096, Phase::scanning}, {8192, Phase::scanning}}));

    // A consumer that stops: the search ends without a done snapshot and its thread returns.
    auto stream = DuplicateFinder::stream(temp / "t", 1);
    stream.cancel();
    EXPECT_FALSE(stream.next());
    waitForDetachedThreads();
}

TEST(DuplicateFinder, CancellationBeforeALaterStage) {
    TempDir temp;
    const std::string big = content(300000, 8);
    temp.writeFile("t/a", big);
    temp.writeFile("t/b", big);
    temp.writeFile("t/small1", "small");
    temp.writeFile("t/small2", "small");
    // Looked at after the walk, before the tail stage of the large size, before its whole-file
    // stage and at the end: a cancellation noticed at any of them leaves no groups.
    for (int cancelAt : {2, 3, 4}) {
        SCOPED_TRACE(cancelAt);
        int checks = 0;
        const auto result = DuplicateFinder::computeGroups(
            temp / "t", 1, 100, 100, [&] { return ++checks >= cancelAt; }, nullptr);
        EXPECT_TRUE(result.groups.empty());
        EXPECT_EQ(checks, cancelAt);
    }
    int checks = 0;
    EXPECT_EQ(DuplicateFinder::computeGroups(
                  temp / "t", 1, 100, 100, [&] { return ++checks > 4; }, nullptr)
                  .groups.size(),
              2u);
    EXPECT_EQ(checks, 4);
}

TEST(DuplicateFinder, FindGivesTheGroupsAndForwardsCancellation) {
    TempDir temp;
    temp.writeFile("t/a", "copy");
    temp.writeFile("t/b", "copy");
    const auto groups = DuplicateFinder::find(temp / "t", 1);
    EXPECT_EQ(paths(groups, temp / "t"), (Paths{{"a", "b"}}));

    std::stop_source stop;
    stop.request_stop();
    EXPECT_TRUE(DuplicateFinder::find(temp / "t", 1, stop.get_token()).empty());
    waitForDetachedThreads();
}

TEST(DuplicateFinder, AFileSeenThroughAnOverlayIsNoCopyOfItself) {
    // upper/ holds the only copy of a photo; merged/ shows it again through an overlay mounted
    // inside the searched folder, as container layer trees do. lower/ lies outside the search.
    TempDir temp;
    const std::string photo = content(200000, 3);
    const std::string manual = content(90000, 4);
    const std::string note = content(3000, 5);
    temp.writeFile("t/upper/photo.jpg", photo);
    temp.writeFile("t/elsewhere/photo copy.jpg", photo);  // a real second copy, on the plain disk
    temp.writeFile("lower/manual.pdf", manual);
    temp.writeFile("t/plain/manual.pdf", manual);  // equal to a lower file seen through the overlay
    temp.writeFile("lower/notes/a.txt", note);     // two real copies, both seen only through it
    temp.writeFile("lower/notes/b.txt", note);
    temp.makeFolder("work");
    temp.makeFolder("t/merged");
    const FilePath root = temp / "t";
    const std::string options = "lowerdir=" + (temp / "lower").bytes() +
                                ",upperdir=" + (temp / "t/upper").bytes() +
                                ",workdir=" + (temp / "work").bytes();
    const auto status = runInMountNamespace([&] {
        if (::mount("overlay", (temp / "t/merged").c_str(), "overlay", 0, options.c_str()) != 0)
            return refused;
        const Paths found = paths(search(root).result.groups, root);
        const Paths expected{{"elsewhere/photo copy.jpg", "upper/photo.jpg"},
                             {"merged/notes/a.txt", "merged/notes/b.txt"}};
        if (found == expected) return 0;
        for (const auto& group : found) {
            for (const auto& path : group) std::fprintf(stderr, "%s  ", path.c_str());
            std::fprintf(stderr, "\n");
        }
        return 1;
    });
    if (!status) GTEST_SKIP() << "an overlay cannot be mounted here";
    EXPECT_EQ(*status, 0) << "a file and its view through the overlay were offered as two copies";
}

TEST(DuplicateFinder, NoTrashFolderIsSearchedWhereverItLies) {
    // Another account's trash (the application run by an administrator over /home) and a
    // sandboxed application's trash, both of the freedesktop layout, inside the searched folder.
    TempDir temp;
    const std::string report = content(5000, 9);
    temp.writeFile("t/home/me/report.pdf", report);
    temp.writeFile("t/docs/report.pdf", report);
    temp.writeFile("t/home/alice/.local/share/Trash/files/report.pdf", report);
    temp.writeFile("t/home/alice/.local/share/Trash/info/report.pdf.trashinfo", "[Trash Info]\n");
    temp.writeFile("t/home/me/.var/app/org.example.Viewer/data/Trash/files/report.pdf", report);
    temp.writeFile("t/home/me/.var/app/org.example.Viewer/data/Trash/info/report.pdf.trashinfo",
                   "[Trash Info]\n");
    // A trash of which only the files folder is left is still a trash.
    temp.writeFile("t/old disk/home/bob/.local/share/Trash/files/report.pdf", report);
    // Folders that are merely named so are searched.
    temp.writeFile("t/Trash/report.pdf", report);
    temp.writeFile("t/music/Trash/files.txt", report);
    EXPECT_EQ(
        paths(search(temp / "t").result.groups, temp / "t"),
        (Paths{{"Trash/report.pdf", "docs/report.pdf", "home/me/report.pdf", "music/Trash/files.txt"}}));
}

namespace {

// The bytes this process has read so far (rchar of /proc/self/io), or -1 when unknown.
int64_t bytesReadByThisProcess() {
    const std::string text = contents(FilePath("/proc/self/io"));
    const std::size_t at = text.find("rchar: ");
    if (at == std::string::npos) return -1;
    return std::strtoll(text.c_str() + at + 7, nullptr, 10);
}

}  // namespace

TEST(DuplicateFinder, AStopReachesAWholeFileDigestBetweenItsChunks) {
    if (bytesReadByThisProcess() < 0) GTEST_SKIP() << "no read count for this process";
    // Two identical sparse files of 4 GiB: their whole-file digests read for seconds.
    constexpr int64_t size = 4LL << 30;
    TempDir temp;
    temp.makeFolder("t");
    for (const char* name : {"t/a.img", "t/b.img"}) {
        const int fd = ::open((temp / name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, size), 0);
        ::close(fd);
    }
    std::atomic<bool> stop{false};
    std::atomic<bool> returned{false};
    std::atomic<int64_t> atHashing{-1};
    std::thread user([&] {
        // Presses "Arrêter" once the digests have read a little.
        while (!returned.load() &&
               (atHashing.load() < 0 || bytesReadByThisProcess() - atHashing.load() < (256LL << 20))) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        stop.store(true);
    });
    const auto result = DuplicateFinder::computeGroups(
        temp / "t", 1, DuplicateFinder::defaultMaxTrackedFiles, DuplicateFinder::defaultMaxVisited,
        [&] { return stop.load(); },
        [&](int64_t, Phase phase) {
            if (phase == Phase::hashing) atHashing.store(bytesReadByThisProcess());
        });
    const int64_t read = bytesReadByThisProcess() - atHashing.load();
    returned.store(true);
    user.join();
    ASSERT_GE(atHashing.load(), 0);
    EXPECT_TRUE(result.groups.empty());
    EXPECT_LT(read, 1LL << 30) << "the digests read on after the stop";
}
