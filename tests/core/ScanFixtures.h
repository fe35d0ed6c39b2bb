#pragma once

// Trees for the scanning tests, and an oracle for their sizes that shares no code with the scanners.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "core/FilePath.h"
#include "core/Stream.h"
#include "tests/support/TempDir.h"

namespace quillmere::testing {

// root / "a/b" for fixture paths.
inline FilePath operator/(const FilePath& folder, std::string_view relative) {
    return folder.appending(relative);
}

// Every value a stream yields, up to its end.
template <class T>
std::vector<T> drainAll(const Stream<T>& stream) {
    std::vector<T> values;
    while (auto value = stream.next()) values.push_back(std::move(*value));
    return values;
}

// Sum of st_blocks × 512 of every non-directory below `folder` (links not followed, a file with
// several hard links counted once), the rule the scanners must follow.
inline int64_t oracleSize(const FilePath& folder) {
    namespace fs = std::filesystem;
    std::set<std::pair<dev_t, ino_t>> linked;
    int64_t total = 0;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder.bytes(),
                                                    fs::directory_options::skip_permission_denied, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) continue;
        if (st.st_nlink > 1 && !linked.emplace(st.st_dev, st.st_ino).second) continue;
        total += static_cast<int64_t>(st.st_blocks) * 512;
    }
    return total;
}

// A tree with what real folders hold: nesting, hidden files, a sparse file, hard links, links to a
// file, to a folder and to nothing, a FIFO, a name that is not UTF-8, an empty folder, a ".git".
// Returns the root ("<temp>/tree").
inline FilePath makeRichTree(const TempDir& temp) {
    temp.writeFile("tree/a/one", 4000, 'a');
    temp.writeFile("tree/a/.hidden", 100, 'h');
    temp.writeFile("tree/a/nested/deep/file", 70000, 'd');
    const FilePath original = temp.writeFile("tree/b/hard1", 9000, 'b');
    if (::link(original.c_str(), (temp / "tree/b/hard2").c_str()) != 0) throw std::runtime_error("link");
    // Sparse: 10 MB long, one block written.
    const FilePath sparse = temp / "tree/c/sparse";
    temp.makeFolder("tree/c");
    int fd = ::open(sparse.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::pwrite(fd, "x", 1, 5'000'000) != 1 || ::ftruncate(fd, 10'000'000) != 0) {
        throw std::runtime_error("sparse");
    }
    ::close(fd);
    temp.makeSymlink("tree/link-to-file", (temp / "tree/a/one").bytes());
    temp.makeSymlink("tree/link-to-dir", (temp / "tree/a").bytes());
    temp.makeSymlink("tree/dangling", (temp / "tree/nowhere").bytes());
    if (::mkfifo((temp / "tree/pipe").c_str(), 0644) != 0) throw std::runtime_error("mkfifo");
    temp.writeFile("tree/caf\xe9", 3000, 'l');
    temp.makeFolder("tree/empty");
    temp.writeFile("tree/.git/objects/blob", 6000, 'g');
    temp.writeFile("tree/top.bin", 5000, 't');
    return temp / "tree";
}

// A chain of `levels` nested folders "d" below `<temp>/chain`, with a small file at every 500th
// level and at the bottom. Its paths are longer than PATH_MAX, so it is built and taken apart
// relative to descriptors; the destructor splits it so that TempDir can remove the pieces.
class DeepChain {
public:
    DeepChain(const TempDir& temp, int levels) : temp_(temp), levels_(levels) {
        temp.makeFolder("chain");
        int fd = ::open((temp / "chain").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (int level = 1; level <= levels; ++level) {
            if (::mkdirat(fd, "d", 0755) != 0)
                throw std::system_error(errno, std::generic_category(), "mkdirat");
            const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::close(fd);
            fd = next;
            if (level % 500 == 0 || level == levels) {
                const int file = ::openat(fd, "f", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
                const std::string data(1000, 'c');
                if (file < 0 ||
                    ::write(file, data.data(), data.size()) != static_cast<ssize_t>(data.size())) {
                    throw std::runtime_error("chain file");
                }
                ::close(file);
                struct stat st {};
                ::fstatat(fd, "f", &st, AT_SYMLINK_NOFOLLOW);
                total_ += static_cast<int64_t>(st.st_blocks) * 512;
            }
        }
        ::close(fd);
    }

    ~DeepChain() {
        // Cut the chain into pieces of at most 1000 levels, each moved up to the temp folder.
        const int top = ::open(temp_.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        int fd = ::openat(top, "chain", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        int piece = 0;
        for (int level = 1; fd >= 0 && level < levels_; ++level) {
            if (level % 1000 == 0) {
                const std::string name = "chain-piece-" + std::to_string(piece++);
                ::renameat(fd, "d", top, name.c_str());
                ::close(fd);
                fd = ::openat(top, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                continue;
            }
            const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::close(fd);
            fd = next;
        }
        if (fd >= 0) ::close(fd);
        ::close(top);
    }

    DeepChain(const DeepChain&) = delete;
    DeepChain& operator=(const DeepChain&) = delete;

    FilePath root() const { return temp_ / "chain"; }
    int64_t totalBytes() const { return total_; }

private:
    const TempDir& temp_;
    int levels_;
    int64_t total_ = 0;
};

}  // namespace quillmere::testing
