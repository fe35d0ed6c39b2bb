// floor: the least a walk of the tree can cost on this machine, as a yardstick for the scans. A
// bare parallel walk, written for this alone: one thread per processor, a shared stack of folders,
// getdents64 with a large buffer, and fstatat only where the mode asks for sizes. It has none of
// the scans' guards (mount loops, pseudo file systems, hard links) and builds no entries.
//
//   floor FOLDER walk          every folder read, nothing stat'ed (what a search by name needs)
//   floor FOLDER stat          every item below stat'ed (what a folder size needs)
//   floor FOLDER dirs NAMES    every folder read, ".git", ".hg", ".svn" not entered, and every item
//                              below a folder named one of NAMES (comma-separated) stat'ed (what
//                              finding those folders and measuring them needs)
//
// Prints "folders<TAB>N", "files<TAB>N", "bytes<TAB>N" (the sum of st_blocks × 512 of what it
// stat'ed) and, with NAMES, "matches<TAB>N".

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchCommand.h"
#include "core/FileDescriptor.h"
#include "core/ParallelFor.h"

namespace quillmere::bench {

namespace {

enum class FloorMode { Walk, Stat, Dirs };

struct PendingFolder {
    // The open parent, closed once the last of its children waiting to be opened has been opened;
    // null for the root.
    std::shared_ptr<const FileDescriptor> parent;
    std::string name;    // the root's path for the root
    bool sized = false;  // inside a match (Dirs) or everywhere (Stat)
};

class FloorWalk {
public:
    FloorWalk(FloorMode mode, std::set<std::string> names) : mode_(mode), names_(std::move(names)) {}

    void run(const std::string& root) {
        push({nullptr, root, mode_ == FloorMode::Stat});
        const unsigned threads = activeProcessorCount();
        std::vector<std::thread> workers;
        for (unsigned i = 0; i < threads; ++i) workers.emplace_back([this] { work(); });
        for (auto& worker : workers) worker.join();
    }

    int64_t folders() const { return folders_; }
    int64_t files() const { return files_; }
    int64_t bytes() const { return bytes_; }
    int64_t matches() const { return matches_; }

private:
    void push(PendingFolder folder) {
        std::vector<PendingFolder> one;
        one.push_back(std::move(folder));
        push(one);
    }

    // One lock and one wake-up per buffer of listing, so that a wide folder does not make every
    // child a round trip through the lock.
    void push(std::vector<PendingFolder>& folders) {
        if (folders.empty()) return;
        const std::size_t count = folders.size();
        {
            std::lock_guard lock(mutex_);
            for (auto& folder : folders) stack_.push_back(std::move(folder));
        }
        folders.clear();
        if (count == 1) {
            ready_.notify_one();
        } else {
            ready_.notify_all();
        }
    }

    void work() {
        std::vector<char> buffer(1 << 16);
        std::vector<PendingFolder> found;
        int64_t folders = 0, files = 0, bytes = 0, matches = 0;
        for (;;) {
            PendingFolder folder;
            {
                std::unique_lock lock(mutex_);
                ready_.wait(lock, [&] { return !stack_.empty() || busy_ == 0; });
                if (stack_.empty()) break;
                folder = std::move(stack_.back());
                stack_.pop_back();
                ++busy_;
            }
            const int at = folder.parent ? folder.parent->get() : AT_FDCWD;
            const int fd = ::openat(at, folder.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            folder.parent.reset();
            if (fd >= 0) {
                ++folders;
                auto open = std::make_shared<const FileDescriptor>(fd);
                for (;;) {
                    const long read = ::syscall(SYS_getdents64, fd, buffer.data(), buffer.size());
                    if (read <= 0) break;
                    for (long offset = 0; offset < read;) {
                        const auto* record = reinterpret_cast<const dirent64*>(buffer.data() + offset);
                        offset += record->d_reclen;
                        const char* name = record->d_name;
                        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
                            continue;
                        unsigned char type = record->d_type;
                        struct stat st {};
                        bool statted = false;
                        if (type == DT_UNKNOWN) {
                            if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
                            statted = true;
                            type = S_ISDIR(st.st_mode) ? DT_DIR : DT_REG;
                        }
                        if (type == DT_DIR) {
                            bool sized = folder.sized;
                            if (mode_ == FloorMode::Dirs && !sized) {
                                if (names_.contains(name)) {
                                    sized = true;
                                    ++matches;
                                } else if (std::strcmp(name, ".git") == 0 || std::strcmp(name, ".hg") == 0 ||
                                           std::strcmp(name, ".svn") == 0) {
                                    continue;
                                }
                            }
                            found.push_back({open, name, sized});
                            continue;
                        }
                        ++files;
                        if (!folder.sized) continue;
                        if (!statted && ::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
                        bytes += static_cast<int64_t>(st.st_blocks) * 512;
                    }
                    push(found);
                }
            }
            bool last = false;
            {
                std::lock_guard lock(mutex_);
                last = --busy_ == 0 && stack_.empty();
            }
            if (last) ready_.notify_all();
        }
        folders_ += folders;
        files_ += files;
        bytes_ += bytes;
        matches_ += matches;
    }

    const FloorMode mode_;
    const std::set<std::string> names_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::vector<PendingFolder> stack_;
    int busy_ = 0;
    std::atomic<int64_t> folders_{0}, files_{0}, bytes_{0}, matches_{0};
};

int floorWalk(const Invocation& invocation) {
    const auto& arguments = invocation.arguments;
    const std::string mode = arguments.size() >= 2 ? arguments[1] : "";
    FloorMode chosen;
    std::set<std::string> names;
    if (mode == "walk" && arguments.size() == 2) {
        chosen = FloorMode::Walk;
    } else if (mode == "stat" && arguments.size() == 2) {
        chosen = FloorMode::Stat;
    } else if (mode == "dirs" && arguments.size() == 3) {
        chosen = FloorMode::Dirs;
        names = commaSeparated(arguments[2]);
    } else {
        std::fprintf(stderr, "expected FOLDER walk|stat|dirs [NAME,...]\n");
        return 2;
    }
    // A wide folder keeps one descriptor per waiting child's parent only, but allow for deep trees.
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    FloorWalk walk(chosen, std::move(names));
    walk.run(absolutePath(arguments[0]).bytes());
    Output out;
    out << "folders\t" << walk.folders() << "\nfiles\t" << walk.files() << "\nbytes\t" << walk.bytes()
        << "\n";
    if (chosen == FloorMode::Dirs) out << "matches\t" << walk.matches() << "\n";
    return 0;
}

const BenchCommandRegistration floorCommand({"floor", "FOLDER walk|stat|dirs [NAME,...]", floorWalk});

}  // namespace

}  // namespace quillmere::bench
