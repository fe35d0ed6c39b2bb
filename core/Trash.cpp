#include "core/Trash.h"

#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "core/FileDescriptor.h"
#include "core/FileOperationError.h"
#include "core/ItemLocation.h"
#include "core/MountTable.h"

namespace quillmere::Trash {

namespace {

constexpr std::string_view infoSuffix = ".trashinfo";
constexpr int maxNameAttempts = 100000;

[[noreturn]] void fail(int error) { throw FileOperationError(error); }

FileDescriptor openFolder(const FilePath& path) {
    return FileDescriptor(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

FileDescriptor openFolderAt(int dir, const std::string& name) {
    return FileDescriptor(::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// The folder's path as the kernel knows it, symbolic links resolved; `fallback` when unknown.
FilePath resolvedPath(int fd, const FilePath& fallback) {
    char link[32];
    auto [end, ec] = std::to_chars(link, link + sizeof link - 1, fd);
    (void)ec;
    std::string proc = "/proc/self/fd/" + std::string(link, end);
    std::string target(PATH_MAX, '\0');
    ssize_t n = ::readlink(proc.c_str(), target.data(), target.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= target.size() || target[0] != '/') {
        return fallback.standardized();
    }
    target.resize(static_cast<std::size_t>(n));
    return FilePath(std::move(target));
}

std::string deletionDate() {
    time_t now = ::time(nullptr);
    struct tm local {};
    ::localtime_r(&now, &local);
    char text[32];
    std::size_t size = ::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return std::string(text, size);
}

// The name of the n-th attempt: "name", "name.2", "name.3"... shortened when the record's name
// would pass the file-name limit (cut before a UTF-8 continuation byte where possible).
std::string candidateName(const std::string& name, int attempt) {
    std::string suffix;
    if (attempt > 1) {
        char digits[16];
        auto [end, ec] = std::to_chars(digits, digits + sizeof digits, attempt);
        (void)ec;
        suffix = "." + std::string(digits, end);
    }
    std::size_t limit = NAME_MAX - infoSuffix.size() - suffix.size();
    std::string base = name;
    if (base.size() > limit) {
        std::size_t cut = limit;
        for (int back = 0; back < 3 && cut > 1 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80;
             ++back) {
            --cut;
        }
        base.resize(cut);
    }
    return base + suffix;
}

// rename without replacing. File systems without RENAME_NOREPLACE (older NFS, some FUSE servers)
// get a hard link, which also fails atomically on a taken name; folders, which cannot be linked,
// get a checked rename.
int renameNoReplace(int fromDir, const std::string& fromName, int toDir, const std::string& toName) {
    if (::renameat2(fromDir, fromName.c_str(), toDir, toName.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
    struct stat item {};
    if (::fstatat(fromDir, fromName.c_str(), &item, AT_SYMLINK_NOFOLLOW) != 0) return -1;
    if (!S_ISDIR(item.st_mode)) {
        if (::linkat(fromDir, fromName.c_str(), toDir, toName.c_str(), 0) == 0) {
            if (::unlinkat(fromDir, fromName.c_str(), 0) == 0) return 0;
            int error = errno;
            ::unlinkat(toDir, toName.c_str(), 0);
            errno = error;
            return -1;
        }
        if (errno == EEXIST) return -1;
    }
    struct stat existing {};
    if (::fstatat(toDir, toName.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return -1;
    }
    if (errno != ENOENT) return -1;
    return ::renameat(fromDir, fromName.c_str(), toDir, toName.c_str());
}

struct TrashFolder {
    FilePath files;
    FileDescriptor filesFd;
    FileDescriptor infoFd;
};

// Creates (0700) and opens the files/ and info/ folders of a trash folder already open.
std::optional<TrashFolder> openTrashContents(int trash, const FilePath& trashPath, dev_t device, int& error) {
    TrashFolder folder;
    folder.files = trashPath.appending("files");
    for (const char* name : {"files", "info"}) {
        if (::mkdirat(trash, name, 0700) != 0 && errno != EEXIST) {
            error = errno;
            return std::nullopt;
        }
        FileDescriptor fd = openFolderAt(trash, name);
        struct stat info {};
        if (!fd.valid() || ::fstat(fd.get(), &info) != 0) {
            error = errno;
            return std::nullopt;
        }
        if (info.st_dev != device) {
            error = EXDEV;
            return std::nullopt;
        }
        (name[0] == 'f' ? folder.filesFd : folder.infoFd) = std::move(fd);
    }
    return folder;
}

// The device that holds `path`, or that will once its missing folders are made.
std::optional<dev_t> deviceOf(FilePath path) {
    for (;;) {
        struct stat info {};
        if (::stat(path.c_str(), &info) == 0) return info.st_dev;
        if (errno != ENOENT || path.bytes() == "/") return std::nullopt;
        path = path.parent();
    }
}

std::optional<TrashFolder> openHomeTrash(const FilePath& path, dev_t device, int& error) {
    // Missing folders of the data home are made private to the user, as the trash itself.
    std::vector<FilePath> missing;
    for (FilePath p = path; p.bytes() != "/"; p = p.parent()) {
        struct stat info {};
        if (::stat(p.c_str(), &info) == 0) break;
        missing.push_back(p);
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) {
            error = errno;
            return std::nullopt;
        }
    }
    FileDescriptor trash = openFolder(path);
    struct stat info {};
    if (!trash.valid() || ::fstat(trash.get(), &info) != 0) {
        error = errno;
        return std::nullopt;
    }
    if (info.st_dev != device) {
        error = EXDEV;
        return std::nullopt;
    }
    return openTrashContents(trash.get(), path, device, error);
}

// A per-user folder of a top-directory trash: a real folder (never a link) owned by the user.
FileDescriptor openOwnFolderAt(int dir, const std::string& name, dev_t device, int& error) {
    if (::mkdirat(dir, name.c_str(), 0700) != 0 && errno != EEXIST) {
        error = errno;
        return FileDescriptor();
    }
    FileDescriptor fd = openFolderAt(dir, name);
    struct stat info {};
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0) {
        error = errno == ELOOP || errno == ENOTDIR ? EPERM : errno;
        return FileDescriptor();
    }
    if (info.st_uid != ::geteuid() || info.st_dev != device) {
        error = EPERM;
        return FileDescriptor();
    }
    return fd;
}

std::optional<TrashFolder> openTopTrash(const FilePath& topdir, dev_t device, int& error) {
    FileDescriptor top = openFolder(topdir);
    struct stat info {};
    if (!top.valid() || ::fstat(top.get(), &info) != 0) {
        error = errno;
        return std::nullopt;
    }
    if (info.st_dev != device) {
        error = EXDEV;
        return std::nullopt;
    }
    char digits[16];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, ::geteuid());
    (void)ec;
    const std::string uid(digits, end);

    // An administrator's shared ".Trash" counts only as a real sticky folder; anything else
    // there (a link, a plain folder) could be someone's trap and is passed over.
    struct stat shared {};
    if (::fstatat(top.get(), ".Trash", &shared, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(shared.st_mode) &&
        (shared.st_mode & S_ISVTX) != 0 && shared.st_dev == device) {
        FileDescriptor sharedFd = openFolderAt(top.get(), ".Trash");
        int sharedError = 0;
        FileDescriptor own =
            sharedFd.valid() ? openOwnFolderAt(sharedFd.get(), uid, device, sharedError) : FileDescriptor();
        if (own.valid()) {
            int contentsError = 0;
            auto folder = openTrashContents(own.get(), topdir.appending(".Trash").appending(uid), device,
                                            contentsError);
            if (folder) return folder;
        }
    }
    FileDescriptor own = openOwnFolderAt(top.get(), ".Trash-" + uid, device, error);
    if (!own.valid()) return std::nullopt;
    return openTrashContents(own.get(), topdir.appending(".Trash-" + uid), device, error);
}

void writeAll(int fd, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) fail(n < 0 ? errno : EIO);
        written += static_cast<std::size_t>(n);
    }
}

// The decoded Path of a .trashinfo record; nothing when it is missing or malformed.
std::optional<std::string> recordedPath(int infoFolder, const std::string& infoName) {
    FileDescriptor fd(::openat(infoFolder, infoName.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid()) return std::nullopt;
    std::string text;
    char buffer[4096];
    while (text.size() < 65536) {
        ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    std::string_view rest = text;
    bool inGroup = false;
    while (!rest.empty()) {
        std::size_t newline = rest.find('\n');
        std::string_view line = rest.substr(0, newline);
        rest = newline == std::string_view::npos ? std::string_view() : rest.substr(newline + 1);
        if (!line.empty() && line.front() == '[') {
            inGroup = line == "[Trash Info]";
        } else if (inGroup && line.starts_with("Path=")) {
            return decodePath(line.substr(5));
        }
    }
    return std::nullopt;
}

// The folder a trash's relative records start from: the top directory for $topdir/.Trash/$uid
// and $topdir/.Trash-$uid, the folder that holds it for the home trash.
FilePath topDirectoryOf(const FilePath& trash) {
    const FilePath holder = trash.parent();
    return holder.lastComponent() == ".Trash" ? holder.parent() : holder;
}

// Whether `item` (its folder resolved) is the trash folder or lies inside it. Such an item is never
// moved into it: info/ would take every record away with it, and an item of files/ would only get
// a second record that names a place inside the trash.
bool isPartOf(const TrashFolder& trash, const FilePath& item) {
    const FilePath root = resolvedPath(trash.filesFd.get(), trash.files).parent();
    return MountTable::isWithin(item, root);
}

// Records the item in info/ under a fresh name, then renames it into files/ under that name.
// Nothing when the rename crosses a mount (another trash may still do); throws other failures.
std::optional<FilePath> moveInto(const TrashFolder& trash, int parent, const std::string& name,
                                 const std::string& recordedPath) {
    const std::string record =
        "[Trash Info]\nPath=" + encodePath(recordedPath) + "\nDeletionDate=" + deletionDate() + "\n";
    for (int attempt = 1; attempt <= maxNameAttempts; ++attempt) {
        const std::string trashName = candidateName(name, attempt);
        const std::string infoName = trashName + std::string(infoSuffix);
        FileDescriptor info(::openat(trash.infoFd.get(), infoName.c_str(),
                                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!info.valid()) {
            if (errno == EEXIST) continue;
            fail(errno);
        }
        try {
            writeAll(info.get(), record);
            if (info.close() != 0) fail(errno);
        } catch (...) {
            ::unlinkat(trash.infoFd.get(), infoName.c_str(), 0);
            throw;
        }
        if (renameNoReplace(parent, name, trash.filesFd.get(), trashName) == 0) {
            return trash.files.appending(trashName);
        }
        int error = errno;
        ::unlinkat(trash.infoFd.get(), infoName.c_str(), 0);
        if (error == EEXIST) continue;  // a stray item of that name in files/
        if (error == EXDEV) return std::nullopt;
        fail(error);
    }
    fail(EEXIST);
}

}  // namespace

FilePath homeTrash() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && data[0] == '/') {
        return FilePath(data).standardized().appending("Trash");
    }
    std::string home;
    if (const char* env = std::getenv("HOME"); env != nullptr && env[0] == '/') {
        home = env;
    } else {
        struct passwd entry {};
        struct passwd* found = nullptr;
        std::vector<char> buffer(16384);
        if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
            found->pw_dir != nullptr) {
            home = found->pw_dir;
        }
    }
    if (home.empty()) home = "/";
    return FilePath(home).standardized().appending(".local").appending("share").appending("Trash");
}

std::string encodePath(std::string_view bytes) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size());
    for (char c : bytes) {
        auto byte = static_cast<unsigned char>(c);
        bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                     (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                     byte == '~' || byte == '/';
        if (plain) {
            text.push_back(c);
        } else {
            text.push_back('%');
            text.push_back(hex[byte >> 4]);
            text.push_back(hex[byte & 0xF]);
        }
    }
    return text;
}

std::optional<std::string> decodePath(std::string_view text) {
    auto value = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            bytes.push_back(text[i]);
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        int high = value(text[i + 1]);
        int low = value(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return bytes;
}

FilePath moveToTrash(const FilePath& item) {
    const ItemLocation where = ItemLocation::of(item);
    FileDescriptor parent = openFolder(where.folder);
    struct stat parentInfo {};
    struct stat itemInfo {};
    if (!parent.valid() || ::fstat(parent.get(), &parentInfo) != 0) fail(errno);
    if (::fstatat(parent.get(), where.name.c_str(), &itemInfo, AT_SYMLINK_NOFOLLOW) != 0) fail(errno);
    const dev_t device = parentInfo.st_dev;
    const FilePath folder = resolvedPath(parent.get(), where.folder);
    int setupError = 0;

    const FilePath home = homeTrash();
    if (deviceOf(home) == device) {
        auto trash = openHomeTrash(home, device, setupError);
        if (!trash && setupError != EXDEV) {
            if (setupError == EROFS) fail(EROFS);
            throw FileOperationError(setupError, noUsableTrashMessage);
        }
        if (trash) {
            if (isPartOf(*trash, folder.appending(where.name))) fail(EINVAL);
            if (auto moved =
                    moveInto(*trash, parent.get(), where.name, folder.appending(where.name).bytes())) {
                return *moved;
            }
        }
    }

    // Another file system, or the same device seen through another mount: the trash at the top
    // of the mount that holds the item.
    const std::vector<MountTable::Mount> mounts = MountTable::parse(MountTable::readCurrent());
    const MountTable::Mount* mount = nullptr;
    struct statx mountInfo {};
    if (::statx(parent.get(), "", AT_EMPTY_PATH, STATX_MNT_ID, &mountInfo) == 0 &&
        (mountInfo.stx_mask & STATX_MNT_ID) != 0) {
        mount = MountTable::withId(mounts, static_cast<int>(mountInfo.stx_mnt_id));
    }
    if (mount == nullptr) mount = MountTable::containing(mounts, folder);
    if (mount != nullptr && MountTable::isWithin(folder, mount->mountPoint)) {
        const FilePath& topdir = mount->mountPoint;
        if (auto trash = openTopTrash(topdir, device, setupError)) {
            if (isPartOf(*trash, folder.appending(where.name))) fail(EINVAL);
            std::string relative = folder.appending(where.name).bytes();
            relative.erase(0, topdir.bytes() == "/" ? 1 : topdir.bytes().size() + 1);
            if (auto moved = moveInto(*trash, parent.get(), where.name, relative)) return *moved;
        }
    }
    if (setupError == EROFS) fail(EROFS);
    throw FileOperationError(setupError != 0 ? setupError : EXDEV, noUsableTrashMessage);
}

void restore(const FilePath& inTrash, const FilePath& original) {
    const ItemLocation stored = ItemLocation::of(inTrash);
    const ItemLocation target = ItemLocation::of(original);
    if (stored.folder.lastComponent() != "files") fail(EINVAL);

    FileDescriptor files = openFolder(stored.folder);
    struct stat item {};
    if (!files.valid() || ::fstatat(files.get(), stored.name.c_str(), &item, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) throw FileOperationError(ENOENT, notInTrashMessage);
        fail(errno);
    }
    FileDescriptor parent = openFolder(target.folder);
    if (!parent.valid()) {
        if (errno == ENOENT || errno == ENOTDIR) throw FileOperationError(ENOENT, missingParentMessage);
        fail(errno);
    }
    // The record must still name the original: after the trash was emptied, the same name may
    // hold another item, which must not come out in its place.
    const std::string infoName = stored.name + std::string(infoSuffix);
    FileDescriptor info = openFolder(stored.folder.parent().appending("info"));
    const std::optional<std::string> recorded =
        info.valid() ? recordedPath(info.get(), infoName) : std::nullopt;
    const std::string expected = resolvedPath(parent.get(), target.folder).appending(target.name).bytes();
    if (!recorded || recorded->empty()) throw FileOperationError(ENOENT, notInTrashMessage);
    std::string named = *recorded;
    if (named.front() != '/') {
        const FilePath base = topDirectoryOf(resolvedPath(files.get(), stored.folder).parent());
        named.insert(0, base.bytes() == "/" ? "/" : base.bytes() + "/");
    }
    if (named != expected) throw FileOperationError(ENOENT, notInTrashMessage);

    if (renameNoReplace(files.get(), stored.name, parent.get(), target.name) != 0) {
        fail(errno == ENOTEMPTY ? EEXIST : errno);
    }
    // The item is back; a record that cannot be deleted only leaves a stale line in the trash.
    ::unlinkat(info.get(), infoName.c_str(), 0);
}

}  // namespace quillmere::Trash
