#include "core/ParentFolders.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <string_view>
#include <utility>

#include "core/FileOperationError.h"
#include "core/FileRemover.h"

namespace quillmere {

namespace {

// How many folders a batch keeps open: a small share of the open-file limit, so that the
// folders of a permanent deletion and the trash folders keep theirs.
std::size_t keptFolderLimit() {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 32;
    return std::clamp<std::size_t>(static_cast<std::size_t>(limit.rlim_cur / 16), 1, 32);
}

// Folders below the scope are only ever used as the folder of *at() calls: O_PATH asks only for the
// right to pass through them, as a path would, not to read them.
constexpr int belowScope = O_PATH;

[[noreturn]] void changedOnTheWay() {
    throw FileOperationError(ENOTDIR, FileRemover::changedSinceScanMessage);
}

// `folder` below `scope` (both without a trailing slash), as "a/b/c"; "" for the scope itself;
// nothing when it does not lie below it.
std::optional<std::string_view> relativeTo(std::string_view scope, std::string_view folder) {
    if (folder == scope) return std::string_view();
    if (scope == "/") return folder.starts_with('/') ? std::optional(folder.substr(1)) : std::nullopt;
    if (folder.size() > scope.size() && folder.starts_with(scope) && folder[scope.size()] == '/') {
        return folder.substr(scope.size() + 1);
    }
    return std::nullopt;
}

// Whether every component of a relative path names an entry of its own (no "", "." or "..").
bool plainComponents(std::string_view relative) {
    while (!relative.empty()) {
        const std::size_t slash = relative.find('/');
        const std::string_view part = relative.substr(0, slash);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) break;
        relative.remove_prefix(slash + 1);
        if (relative.empty()) return false;
    }
    return true;
}

std::string joined(std::string_view folder, std::string_view name) {
    std::string key(folder);
    if (!key.empty() && key.back() != '/') key.push_back('/');
    key.append(name);
    return key;
}

}  // namespace

ParentFolders::Folder::Folder(FileDescriptor fd, dev_t device, ino_t inode, FilePath reachedAs,
                              std::optional<FilePath> realPath)
    : fd_(std::move(fd)),
      device_(device),
      inode_(inode),
      reachedAs_(std::move(reachedAs)),
      realPath_(std::move(realPath)) {}

const FilePath& ParentFolders::Folder::realPath() const {
    if (!realPath_) realPath_ = kernelPath(fd_.get(), reachedAs_);
    return *realPath_;
}

std::optional<int> ParentFolders::Folder::mountId() const {
    if (!mountId_) {
        struct statx info {};
        if (::statx(fd_.get(), "", AT_EMPTY_PATH, STATX_MNT_ID, &info) == 0 &&
            (info.stx_mask & STATX_MNT_ID) != 0) {
            mountId_ = std::optional<int>(static_cast<int>(info.stx_mnt_id));
        } else {
            mountId_ = std::optional<int>();
        }
    }
    return *mountId_;
}

ParentFolders::Item ParentFolders::inspect(int dir, const char* name) {
    Item item;
    struct statx info {};
    if (::statx(dir, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_TYPE | STATX_INO | STATX_BTIME,
                &info) != 0) {
        item.error = errno;
        return item;
    }
    item.mode = info.stx_mode;
    item.device = makedev(info.stx_dev_major, info.stx_dev_minor);
    item.inode = info.stx_ino;
    // A bind mount of the same device has the same st_dev; only this attribute tells it apart.
    item.mountRoot = (info.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 &&
                     (info.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    if ((info.stx_mask & STATX_BTIME) != 0)
        item.born = timespec{info.stx_btime.tv_sec, info.stx_btime.tv_nsec};
    return item;
}

ParentFolders::Item ParentFolders::Folder::inspect(const std::string& name) const {
    return ParentFolders::inspect(fd_.get(), name.c_str());
}

ParentFolders::ParentFolders(std::optional<FilePath> scope) : limit_(keptFolderLimit()) {
    if (scope) scope_ = scope->standardized();
}

FilePath ParentFolders::kernelPath(int fd, const FilePath& fallback) {
    char link[32] = "/proc/self/fd/";
    const std::size_t prefix = std::char_traits<char>::length(link);
    auto [end, ec] = std::to_chars(link + prefix, link + sizeof link - 1, fd);
    (void)ec;
    *end = '\0';
    std::string target(PATH_MAX, '\0');
    const ssize_t n = ::readlink(link, target.data(), target.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= target.size() || target[0] != '/')
        return fallback.standardized();
    target.resize(static_cast<std::size_t>(n));
    return FilePath(std::move(target));
}

const ParentFolders::Folder& ParentFolders::remember(std::string key, Folder folder) {
    while (folders_.size() >= limit_ && !opened_.empty()) {
        folders_.erase(opened_.front());
        opened_.pop_front();
    }
    opened_.push_back(key);
    return folders_.insert_or_assign(std::move(key), std::move(folder)).first->second;
}

const ParentFolders::Folder& ParentFolders::holding(const ItemLocation& where) {
    if (scope_) return holdingBelowScope(where);
    const std::string& key = where.folder.bytes();
    if (auto found = folders_.find(key); found != folders_.end()) return found->second;
    FileDescriptor fd(::open(key.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat info {};
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0) throw FileOperationError(errno);
    return remember(key, Folder(std::move(fd), info.st_dev, info.st_ino, where.folder));
}

const ParentFolders::Folder& ParentFolders::scopeFolder() {
    if (!scopeFolder_) {
        FileDescriptor fd(::open(scope_->c_str(), belowScope | O_DIRECTORY | O_CLOEXEC));
        struct stat info {};
        if (!fd.valid() || ::fstat(fd.get(), &info) != 0) throw FileOperationError(errno);
        scopeFolder_.emplace(std::move(fd), info.st_dev, info.st_ino, *scope_);
    }
    return *scopeFolder_;
}

const ParentFolders::Folder& ParentFolders::holdingBelowScope(const ItemLocation& where) {
    const std::optional<std::string_view> relative = relativeTo(scope_->bytes(), where.folder.bytes());
    if (!relative || !plainComponents(*relative)) throw FileOperationError(EINVAL);
    if (relative->empty()) return scopeFolder();
    const std::string key(*relative);
    if (auto found = folders_.find(key); found != folders_.end()) return found->second;

    // Down from the nearest folder already open: the scope, or a folder of an earlier item.
    const Folder* start = nullptr;
    std::size_t done = 0;  // the length of the key's part that `start` stands for
    for (std::size_t slash = key.rfind('/'); slash != std::string::npos && slash > 0;
         slash = key.rfind('/', slash - 1)) {
        if (auto found = folders_.find(key.substr(0, slash)); found != folders_.end()) {
            start = &found->second;
            done = slash + 1;
            break;
        }
    }
    if (start == nullptr) start = &scopeFolder();

    FileDescriptor walked;
    int at = start->fd();
    std::string_view rest = std::string_view(key).substr(done);
    for (;;) {
        const std::size_t slash = rest.find('/');
        const std::string part(rest.substr(0, slash));
        FileDescriptor next(::openat(at, part.c_str(), belowScope | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.valid()) {
            // A link (refused by O_NOFOLLOW) or a file where the scan met a folder.
            if (errno == ENOTDIR || errno == ELOOP) changedOnTheWay();
            throw FileOperationError(errno);
        }
        walked = std::move(next);
        at = walked.get();
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    struct stat info {};
    if (::fstat(walked.get(), &info) != 0) throw FileOperationError(errno);
    // Below the scope no link was followed: the path is the scope's own and the names walked.
    FilePath realPath = scopeFolder().realPath().appending(key);
    return remember(key, Folder(std::move(walked), info.st_dev, info.st_ino, scope_->appending(key),
                                std::move(realPath)));
}

void ParentFolders::forget(const ItemLocation& where, mode_t mode) {
    std::string key;
    if (scope_) {
        const std::optional<std::string_view> relative = relativeTo(scope_->bytes(), where.folder.bytes());
        if (!relative) return;
        key = relative->empty() ? where.name : joined(*relative, where.name);
    } else {
        // A folder reached through a link to the item, or to a folder inside it, has another path.
        if (!S_ISREG(mode)) {
            folders_.clear();
            opened_.clear();
        }
        return;
    }
    for (auto it = folders_.lower_bound(key); it != folders_.end() && it->first.starts_with(key);) {
        if (it->first.size() == key.size() || it->first[key.size()] == '/') {
            it = folders_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace quillmere
