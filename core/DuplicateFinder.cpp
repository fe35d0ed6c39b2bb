#include "core/DuplicateFinder.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <future>
#include <memory>
#include <mutex>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "core/DirectoryWalker.h"
#include "core/FileDescriptor.h"
#include "core/Locked.h"
#include "core/ParallelFor.h"
#include "core/PerThread.h"
#include "core/ProgressPoints.h"
#include "core/Trash.h"

namespace quillmere::DuplicateFinder {

namespace {

namespace Walker = DirectoryWalker;
using Phase = DuplicateProgress::Phase;

constexpr int64_t headBytes = 65536;
constexpr int64_t tailBytes = 65536;
constexpr int64_t chunkBytes = 1048576;
// Never blocks on a FIFO or a device that slipped in where a regular file was; never follows a link.
constexpr int candidateOpenFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

const std::vector<std::string>& prunedDirectoryNames() {
    static const auto& names = *new std::vector<std::string>{".git", ".hg", ".svn"};
    return names;
}

// ---- Digests ------------------------------------------------------------------------------------

const EVP_MD* sha256() {
    static const EVP_MD* const md = [] {
        // No exit handler: scans still hashing on their threads when the process ends must not
        // find OpenSSL torn down under them.
        OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
        const EVP_MD* fetched = EVP_MD_fetch(nullptr, "SHA256", nullptr);  // kept for good
        return fetched ? fetched : EVP_sha256();
    }();
    return md;
}

// One hashing context and one read buffer per thread, reused for every file it digests.
struct Hasher {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    std::unique_ptr<unsigned char[]> buffer;

    Hasher() = default;
    ~Hasher() { EVP_MD_CTX_free(context); }
    Hasher(const Hasher&) = delete;
    Hasher& operator=(const Hasher&) = delete;

    unsigned char* chunk() {
        if (!buffer) buffer.reset(new unsigned char[chunkBytes]);
        return buffer.get();
    }
};

Hasher& threadHasher() {
    thread_local Hasher hasher;
    return hasher;
}

std::string hexText(const unsigned char* digest, unsigned length) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text(2 * length, '0');
    for (unsigned i = 0; i < length; ++i) {
        text[2 * i] = digits[digest[i] >> 4];
        text[2 * i + 1] = digits[digest[i] & 0xf];
    }
    return text;
}

// Reads exactly `length` bytes at `offset`; false on an error or an early end of the file.
bool readExactly(int fd, unsigned char* into, int64_t length, int64_t offset) {
    while (length > 0) {
        const ssize_t n = ::pread(fd, into, static_cast<std::size_t>(length), offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        into += n;
        length -= n;
        offset += n;
    }
    return true;
}

// A file recorded by the walk: its path and what the walk read of it.
struct Candidate {
    FilePath path;
    int64_t size = 0;
    dev_t device = 0;
    ino_t inode = 0;
};

// Opens a candidate for its digest, or nothing when it cannot be opened or is no longer the
// regular file of that size that the walk saw (replaced, grown, shrunk).
std::optional<FileDescriptor> openCandidate(const Candidate& candidate) {
    FileDescriptor fd(::open(candidate.path.c_str(), candidateOpenFlags));
    if (!fd.valid()) return std::nullopt;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_dev != candidate.device ||
        st.st_ino != candidate.inode || static_cast<int64_t>(st.st_size) != candidate.size) {
        return std::nullopt;
    }
    return fd;
}

std::optional<std::string> digestOfRange(const Candidate& candidate, int64_t offset, int64_t length) {
    auto fd = openCandidate(candidate);
    if (!fd) return std::nullopt;
    Hasher& hasher = threadHasher();
    unsigned char* data = hasher.chunk();
    if (length < 1 || !readExactly(fd->get(), data, length, offset)) return std::nullopt;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned digestLength = 0;
    if (EVP_DigestInit_ex2(hasher.context, sha256(), nullptr) != 1 ||
        EVP_DigestUpdate(hasher.context, data, static_cast<std::size_t>(length)) != 1 ||
        EVP_DigestFinal_ex(hasher.context, digest, &digestLength) != 1) {
        return std::nullopt;
    }
    return hexText(digest, digestLength);
}

// The first 65536 bytes (the whole file when it is shorter).
std::optional<std::string> headHash(const Candidate& candidate) {
    return digestOfRange(candidate, 0, std::min(candidate.size, headBytes));
}

// The last 65536 bytes (the whole file when it is shorter).
std::optional<std::string> tailHash(const Candidate& candidate) {
    const int64_t length = std::min(candidate.size, tailBytes);
    return digestOfRange(candidate, candidate.size - length, length);
}

// The whole file, read in chunks of 1 MiB; absent when any read fails or the file turns out to be
// longer or shorter than the walk saw.
std::optional<std::string> fullHash(const Candidate& candidate) {
    auto fd = openCandidate(candidate);
    if (!fd) return std::nullopt;
    ::posix_fadvise(fd->get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    Hasher& hasher = threadHasher();
    unsigned char* data = hasher.chunk();
    if (EVP_DigestInit_ex2(hasher.context, sha256(), nullptr) != 1) return std::nullopt;
    for (int64_t offset = 0; offset < candidate.size;) {
        const int64_t length = std::min(chunkBytes, candidate.size - offset);
        if (!readExactly(fd->get(), data, length, offset)) return std::nullopt;
        if (EVP_DigestUpdate(hasher.context, data, static_cast<std::size_t>(length)) != 1) return std::nullopt;
        offset += length;
    }
    // The file must end where the walk said it does.
    for (;;) {
        const ssize_t n = ::pread(fd->get(), data, 1, candidate.size);
        if (n < 0 && errno == EINTR) continue;
        if (n != 0) return std::nullopt;
        break;
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned digestLength = 0;
    if (EVP_DigestFinal_ex(hasher.context, digest, &digestLength) != 1) return std::nullopt;
    return hexText(digest, digestLength);
}

// Digests the listed candidates on all cores; result i belongs to candidates[which[i]]. Larger
// files are started first so that a big one picked up last cannot leave the other cores idle.
std::vector<std::optional<std::string>> digestAll(const std::vector<Candidate>& candidates,
                                                  const std::vector<std::size_t>& which,
                                                  std::optional<std::string> (*digest)(const Candidate&)) {
    std::vector<std::optional<std::string>> results(which.size());
    if (which.empty()) return results;
    std::vector<std::size_t> order(which.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return candidates[which[a]].size > candidates[which[b]].size;
    });
    parallelFor(order.size(), [&](std::size_t i) {
        const std::size_t slot = order[i];
        results[slot] = digest(candidates[which[slot]]);
    });
    return results;
}

std::string decimal(int64_t value) {
    char text[24];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

// Lists filed under text keys, keys kept in the order they were first filed.
class KeyedLists {
public:
    void file(std::string key, std::size_t item) {
        auto [it, added] = index_.try_emplace(std::move(key), lists_.size());
        if (added) lists_.push_back({it->first, {}});
        lists_[it->second].second.push_back(item);
    }
    const std::vector<std::pair<std::string, std::vector<std::size_t>>>& lists() const { return lists_; }

private:
    std::unordered_map<std::string, std::size_t> index_;
    std::vector<std::pair<std::string, std::vector<std::size_t>>> lists_;
};

DuplicateGroup makeGroup(std::string id, const std::vector<Candidate>& candidates,
                         const std::vector<std::size_t>& items) {
    std::vector<std::size_t> sorted = items;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](std::size_t a, std::size_t b) { return candidates[a].path < candidates[b].path; });
    std::vector<Entry> entries;
    entries.reserve(sorted.size());
    for (std::size_t index : sorted) {
        const Candidate& candidate = candidates[index];
        entries.push_back(Entry{candidate.path, candidate.path.lastComponent(), candidate.size, false, std::nullopt});
    }
    return DuplicateGroup(std::move(id), std::move(entries));
}

// ---- The walk -----------------------------------------------------------------------------------

struct DirectoryIdentity {
    dev_t device = 0;
    ino_t inode = 0;
};

class SizeIndexWalk final : public Walker::Visitor {
public:
    SizeIndexWalk(int64_t minimumSize, int64_t maxTrackedFiles, int64_t maxVisited,
                  const std::function<bool()>& isCancelled, const std::function<void(int64_t, Phase)>& onProgress)
        : minimumSize_(minimumSize),
          trackedLimit_(std::max<int64_t>(0, maxTrackedFiles)),
          maxVisited_(maxVisited),
          points_(isCancelled, [&onProgress](int64_t n) {
              if (onProgress) onProgress(n, Phase::scanning);
          }) {
        // The home trash by identity, so that it is known below any path that leads to it.
        struct stat st {};
        if (::stat(Trash::homeTrash().c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            homeTrash_ = DirectoryIdentity{st.st_dev, st.st_ino};
        }
    }

    Walker::Action visit(Walker::Item& item) override {
        switch (item.kind()) {
            case Walker::Kind::Directory:
                return isTrashFolder(item) ? Walker::Action::Skip : Walker::Action::Continue;
            case Walker::Kind::Symlink:
            case Walker::Kind::Unreadable:
                return Walker::Action::Continue;  // never counted, never followed
            case Walker::Kind::Regular:
            case Walker::Kind::Other:
                break;
        }
        const int64_t n = points_.count();
        // Past the limit of files met: a file counted before this one has stopped the walk.
        if (n > maxVisited_ && n > 1) return Walker::Action::Stop;
        if (!points_.pass(n)) return Walker::Action::Stop;
        if (n >= maxVisited_) return stopTruncated();
        // FIFOs, sockets and devices are met but never compared.
        if (item.kind() != Walker::Kind::Regular) return Walker::Action::Continue;
        const Walker::Info& info = item.info();
        if (info.logicalBytes < 1 || info.logicalBytes < minimumSize_) return Walker::Action::Continue;
        if (tracked_.fetch_add(1, std::memory_order_relaxed) >= trackedLimit_) return stopTruncated();
        records_.local().push_back(Candidate{item.path(), info.logicalBytes, info.device, info.inode});
        return Walker::Action::Continue;
    }

    void folderDone(const Walker::FolderDone& done) override {
        if (done.depth == 0) rootUnreadable_.store(done.state == Walker::FolderState::Unreadable);
    }

    bool cancelled() const { return points_.cancelled(); }
    bool truncated() const { return truncated_.load(); }
    // Files met, the one that met a limit included.
    int64_t visited() const { return std::min(points_.counted(), std::max<int64_t>(1, maxVisited_)); }
    // Nothing could be listed at all: the folder itself could not be opened or read.
    bool couldNotOpen() const { return rootUnreadable_.load() && points_.counted() == 0; }

    std::vector<Candidate> takeRecords() {
        std::vector<Candidate> all;
        records_.forEach([&](std::vector<Candidate>& mine) {
            all.insert(all.end(), std::make_move_iterator(mine.begin()), std::make_move_iterator(mine.end()));
            mine.clear();
        });
        return all;
    }

private:
    Walker::Action stopTruncated() {
        truncated_.store(true);
        points_.stop();
        return Walker::Action::Stop;
    }

    // The home trash, and the ".Trash" and ".Trash-<uid>" folders at the top of other volumes.
    bool isTrashFolder(const Walker::Item& item) const {
        const std::string_view name = item.name();
        if (name == ".Trash") return true;
        constexpr std::string_view userTrash = ".Trash-";
        if (name.size() > userTrash.size() && name.substr(0, userTrash.size()) == userTrash &&
            std::all_of(name.begin() + userTrash.size(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            return true;
        }
        if (name == "Trash" && homeTrash_) {
            struct stat st {};
            const std::string ownName(name);
            return ::fstatat(item.folderFd(), ownName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                   st.st_dev == homeTrash_->device && st.st_ino == homeTrash_->inode;
        }
        return false;
    }

    const int64_t minimumSize_;
    const int64_t trackedLimit_;
    const int64_t maxVisited_;
    std::optional<DirectoryIdentity> homeTrash_;
    ProgressPoints points_;
    std::atomic<int64_t> tracked_{0};
    std::atomic<bool> truncated_{false};
    std::atomic<bool> rootUnreadable_{false};
    PerThread<std::vector<Candidate>> records_;
};

// One candidate per file (st_dev, st_ino), under its first path in byte order, and only sizes that
// at least two files share; sorted by size, then path.
std::vector<Candidate> sharedSizes(std::vector<Candidate> records) {
    std::sort(records.begin(), records.end(), [](const Candidate& a, const Candidate& b) {
        if (a.device != b.device) return a.device < b.device;
        if (a.inode != b.inode) return a.inode < b.inode;
        return a.path < b.path;
    });
    records.erase(std::unique(records.begin(), records.end(),
                              [](const Candidate& a, const Candidate& b) {
                                  return a.device == b.device && a.inode == b.inode;
                              }),
                  records.end());
    std::sort(records.begin(), records.end(), [](const Candidate& a, const Candidate& b) {
        if (a.size != b.size) return a.size < b.size;
        return a.path < b.path;
    });
    std::vector<Candidate> shared;
    for (std::size_t start = 0; start < records.size();) {
        std::size_t end = start + 1;
        while (end < records.size() && records[end].size == records[start].size) ++end;
        if (end - start >= 2) {
            for (std::size_t i = start; i < end; ++i) shared.push_back(std::move(records[i]));
        }
        start = end;
    }
    return shared;
}

}  // namespace

Result computeGroups(const FilePath& under, int64_t minimumSize, int64_t maxTrackedFiles, int64_t maxVisited,
                     const std::function<bool()>& isCancelled,
                     const std::function<void(int64_t, Phase)>& onProgress) {
    const auto cancelled = [&] { return isCancelled && isCancelled(); };

    // First half: the walk, recording files by size.
    SizeIndexWalk walk(minimumSize, maxTrackedFiles, maxVisited, isCancelled, onProgress);
    Walker::Options options;
    options.threads = 0;
    options.readInfo = true;
    options.prunedNames = prunedDirectoryNames();
    Walker::walk(under.standardized(), walk, options);
    if (walk.cancelled()) return {};
    if (walk.couldNotOpen()) return {};
    const bool truncated = walk.truncated();

    if (cancelled()) return {};
    if (onProgress) onProgress(walk.visited(), Phase::hashing);

    // Second half: the comparison, stage by stage.
    const std::vector<Candidate> candidates = sharedSizes(walk.takeRecords());
    if (candidates.empty()) return Result{{}, truncated};
    std::vector<DuplicateGroup> groups;

    std::vector<std::size_t> all(candidates.size());
    std::iota(all.begin(), all.end(), std::size_t{0});
    const auto heads = digestAll(candidates, all, headHash);
    if (cancelled()) return {};
    KeyedLists headMap;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (heads[i]) headMap.file(decimal(candidates[i].size) + "|" + *heads[i], i);
    }
    std::vector<std::size_t> tailCandidates;
    std::vector<const std::string*> tailHeadKeys;
    for (const auto& [key, items] : headMap.lists()) {
        if (items.size() < 2) continue;
        if (candidates[items.front()].size <= headBytes) {
            groups.push_back(makeGroup("head:" + key, candidates, items));
            continue;
        }
        for (std::size_t item : items) {
            tailCandidates.push_back(item);
            tailHeadKeys.push_back(&key);
        }
    }

    std::vector<std::size_t> fullCandidates;
    if (!tailCandidates.empty()) {
        if (cancelled()) return {};
        const auto tails = digestAll(candidates, tailCandidates, tailHash);
        KeyedLists tailMap;
        for (std::size_t i = 0; i < tailCandidates.size(); ++i) {
            if (tails[i]) tailMap.file(*tailHeadKeys[i] + "|" + *tails[i], tailCandidates[i]);
        }
        for (const auto& [key, items] : tailMap.lists()) {
            if (items.size() < 2) continue;
            if (candidates[items.front()].size <= headBytes + tailBytes) {
                groups.push_back(makeGroup("headtail:" + key, candidates, items));
            } else {
                fullCandidates.insert(fullCandidates.end(), items.begin(), items.end());
            }
        }
    }

    if (!fullCandidates.empty()) {
        if (cancelled()) return {};
        const auto fulls = digestAll(candidates, fullCandidates, fullHash);
        KeyedLists fullMap;
        for (std::size_t i = 0; i < fullCandidates.size(); ++i) {
            if (fulls[i]) fullMap.file(*fulls[i], fullCandidates[i]);
        }
        for (const auto& [key, items] : fullMap.lists()) {
            if (items.size() >= 2) groups.push_back(makeGroup(key, candidates, items));
        }
    }

    std::stable_sort(groups.begin(), groups.end(), [](const DuplicateGroup& a, const DuplicateGroup& b) {
        return a.wastedBytes() > b.wastedBytes();
    });
    return Result{std::move(groups), truncated};
}

Stream<DuplicateProgress> stream(const FilePath& under, int64_t minimumSize) {
    auto [stream, producer] = makeStream<DuplicateProgress>(StreamBuffering::NewestOnly);
    auto stop = std::make_shared<std::stop_source>();
    producer.onTermination([stop] { stop->request_stop(); });
    startDetachedThread(ThreadPriority::Utility, [folder = under.standardized(), minimumSize, producer = producer,
                                                  token = stop->get_token()] {
        Locked<int64_t> lastCount(0);
        Result result = computeGroups(
            folder, minimumSize, defaultMaxTrackedFiles, defaultMaxVisited, [&] { return token.stop_requested(); },
            [&](int64_t count, Phase phase) {
                lastCount.withLock([&](int64_t& value) { value = count; });
                producer.yield(DuplicateProgress(count, {}, phase, false));
            });
        if (!token.stop_requested()) {
            const int64_t count = lastCount.withLock([](const int64_t& value) { return value; });
            producer.yield(DuplicateProgress(count, std::move(result.groups), Phase::done, result.truncated));
        }
        producer.finish();
    });
    return stream;
}

std::vector<DuplicateGroup> find(const FilePath& under, int64_t minimumSize, std::stop_token cancel) {
    auto stop = std::make_shared<std::stop_source>();
    auto promise = std::make_shared<std::promise<std::vector<DuplicateGroup>>>();
    auto future = promise->get_future();
    startDetachedThread(ThreadPriority::Utility,
                        [folder = under.standardized(), minimumSize, promise, token = stop->get_token()] {
                            Result result = computeGroups(folder, minimumSize, defaultMaxTrackedFiles,
                                                          defaultMaxVisited,
                                                          [&] { return token.stop_requested(); }, nullptr);
                            promise->set_value(std::move(result.groups));
                        });
    std::stop_callback forward(cancel, [stop] { stop->request_stop(); });
    return future.get();
}

}  // namespace quillmere::DuplicateFinder
