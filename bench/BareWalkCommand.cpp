// bare-walk: the floor a folder sizing is measured against. A plain parallel walk with nothing of
// the product in it: one shared list of folders to read, each opened relative to its parent's
// descriptor, read with getdents64, one fstatat per item that is no folder, st_blocks summed. No
// caches, no hard-link bookkeeping, no cycle guard, no pseudo file system test.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchCommand.h"
#include "core/ParallelFor.h"

namespace quillmere::bench {

namespace {

// Owns one open folder descriptor and closes it when the last shared_ptr to it goes. Copying is
// deleted because two owners would close the same number twice.
struct OpenFolder {
    explicit OpenFolder(int descriptor) : fd(descriptor) {}
    ~OpenFolder() { ::close(fd); }
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
    int fd;
};

// A folder waiting to be read. Its name is resolved against the parent's descriptor, so the
// shared_ptr must keep that descriptor open until the openat in readFolder.
struct Pending {
    std::shared_ptr<OpenFolder> parent;  // null for the root, opened by path
    std::string name;
};

class BareWalk {
public:
    explicit BareWalk(unsigned threads) : threads_(threads) {}

    // Serves one walk per object, since total_ is not reset. The calling thread works too, so 4
    // threads means 3 helpers.
    int64_t run(const std::string& root) {
        queue_.push_back(Pending{nullptr, root});
        outstanding_ = 1;
        std::vector<std::thread> helpers;
        for (unsigned i = 1; i < threads_; ++i) helpers.emplace_back([this] { work(); });
        work();
        for (auto& helper : helpers) helper.join();
        return total_.load();
    }

private:
    // Each worker takes a folder, reads it without the lock, then queues the subfolders it found.
    void work() {
        std::vector<char> buffer(64 * 1024);
        int64_t bytes = 0;
        for (;;) {
            Pending next;
            {
                std::unique_lock lock(mutex_);
                // An empty queue alone is not the end: a folder still being read may add more.
                // Only outstanding_ at 0 lets the workers leave.
                ready_.wait(lock, [&] { return !queue_.empty() || outstanding_ == 0; });
                if (queue_.empty()) break;
                next = std::move(queue_.back());
                queue_.pop_back();
            }
            std::vector<Pending> found;
            bytes += readFolder(next, buffer, found);
            std::lock_guard lock(mutex_);
            // The folder just read leaves the count and its subfolders enter it: 3 found gives +2,
            // none gives -1. Counting and queueing under one lock keeps the others from seeing 0
            // too early.
            outstanding_ += static_cast<long>(found.size()) - 1;
            for (auto& folder : found) queue_.push_back(std::move(folder));
            // The wake-up at 0 is what releases the workers still waiting, so that run can join
            // them.
            if (!found.empty() || outstanding_ == 0) ready_.notify_all();
        }
        total_.fetch_add(bytes);
    }

    // Returns the bytes of the direct items that are no folders and appends the subfolders to
    // found. A folder that cannot be opened counts as 0.
    static int64_t readFolder(const Pending& folder, std::vector<char>& buffer, std::vector<Pending>& found) {
        const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        const int fd = folder.parent ? ::openat(folder.parent->fd, folder.name.c_str(), flags)
                                     : ::open(folder.name.c_str(), flags);
        if (fd < 0) return 0;
        auto open = std::make_shared<OpenFolder>(fd);
        int64_t bytes = 0;
        for (;;) {
            const long n = ::syscall(SYS_getdents64, fd, buffer.data(), buffer.size());
            if (n <= 0) break;
            for (long offset = 0; offset < n;) {
                // Follows the record layout of getdents64, where the name starts right after the
                // type byte and runs on to its NUL, past the declared length of 1.
                struct Raw {
                    uint64_t ino;
                    int64_t off;
                    unsigned short reclen;
                    unsigned char type;
                    char name[1];
                };
                const auto* raw = reinterpret_cast<const Raw*>(buffer.data() + offset);
                offset += raw->reclen;
                const char* name = raw->name;
                if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
                if (raw->type == DT_DIR) {
                    found.push_back(Pending{open, name});
                    continue;
                }
                struct stat st {};
                if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT) != 0) continue;
                // Some file systems report DT_UNKNOWN, so a folder can get past the type test
                // above and is recognized only here.
                if (S_ISDIR(st.st_mode)) {
                    found.push_back(Pending{open, name});
                } else {
                    // st_blocks counts units of 512 bytes whatever the file system's block size: 8
                    // blocks are 4096 bytes.
                    bytes += static_cast<int64_t>(st.st_blocks) * 512;
                }
            }
        }
        return bytes;
    }

    const unsigned threads_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::vector<Pending> queue_;
    long outstanding_ = 0;  // folders queued or being read
    std::atomic<int64_t> total_{0};
};

// Prints the summed st_blocks × 512 of everything below FOLDER; THREADS defaults to every core.
int bareWalk(const Invocation& invocation) {
    unsigned threads = activeProcessorCount();
    const auto& arguments = invocation.arguments;
    if (arguments.size() == 2) {
        const std::string& text = arguments[1];
        // The number must reach the end of the text: "8x" stops at the x and is refused through
        // the 0 set below.
        if (std::from_chars(text.data(), text.data() + text.size(), threads).ptr !=
                text.data() + text.size() ||
            threads == 0) {
            threads = 0;
        }
    }
    if (arguments.empty() || arguments.size() > 2 || threads == 0) {
        std::fprintf(stderr, "expected FOLDER [THREADS]\n");
        return 2;
    }
    Output() << BareWalk(threads).run(absolutePath(arguments[0]).bytes()) << "\n";
    return 0;
}

const BenchCommandRegistration bareWalkCommand({"bare-walk", "FOLDER [THREADS]", bareWalk});

}  // namespace

}  // namespace quillmere::bench
