#include "core/Trash.h"

#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/FileDescriptor.h"
#include "core/FileOperationError.h"
#include "core/FileTime.h"
#include "core/ItemLocation.h"
#include "core/MountTable.h"

namespace quillmere::Trash {

namespace {

constexpr std::string_view infoSuffix = ".trashinfo";
// Names tried for one item: its own, ".2", then random suffixes, each taken with a chance that
// only a Trash of billions of items of that name would make noticeable.
constexpr int randomNameAttempts = 64;

[[noreturn]] void fail(int error) { throw FileOperationError(error); }

FileDescriptor openFolder(const FilePath& path) {
    return FileDescriptor(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

FileDescriptor openFolderAt(int dir, const std::string& name) {
    return FileDescriptor(::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

std::string deletionDate() {
    time_t now = ::time(nullptr);
    struct tm local {};
    ::localtime_r(&now, &local);
    char text[32];
    std::size_t size = ::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return std::string(text, size);
}

// `name` followed by `suffix`, the name shortened when the record's name would pass the file-name
// limit (cut before a UTF-8 continuation byte where possible).
std::string candidateName(const std::string& name, std::string_view suffix) {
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
    base.append(suffix);
    return base;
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

// A trash folder, open: its files/ and info/ folders and what the batch learnt of it.
struct TrashFolder {
    FilePath files;
    FilePath root;  // the trash folder's own path, links resolved
    FileDescriptor filesFd;
    FileDescriptor infoFd;
    // Names whose own form and ".2" form were both found taken: later items of that name go
    // straight to a random suffix.
    std::unordered_set<std::string> crowded;
};

// Creates (0700) and opens the files/ and info/ folders of a trash folder already open.
std::optional<TrashFolder> openTrashContents(int trash, const FilePath& trashPath, dev_t device, int& error) {
    TrashFolder folder;
    folder.files = trashPath.appending("files");
    folder.root = ParentFolders::kernelPath(trash, trashPath);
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
        // A short read of a regular file is its end: no second call for a record of a few lines.
        if (static_cast<std::size_t>(n) < sizeof buffer) break;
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

// A trash's files/ folder that items come back from, with its info/ folder.
struct TrashSource {
    FileDescriptor files;
    FileDescriptor info;  // invalid when it cannot be opened: every record then reads as missing
    FilePath filesPath;
    std::optional<FilePath> topDirectory;  // what its relative records start from; read on first use

    const FilePath& base() {
        if (!topDirectory)
            topDirectory = topDirectoryOf(ParentFolders::kernelPath(files.get(), filesPath).parent());
        return *topDirectory;
    }
};

// A seed of the kernel's randomness; the clock where it gives none.
std::uint64_t randomSeed() {
    std::uint64_t seed = 0;
    if (::getrandom(&seed, sizeof seed, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof seed)) {
        seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    }
    return seed;
}

bool sameBirth(const std::optional<std::chrono::system_clock::time_point>& expected,
               const struct statx& now) {
    if (!expected || (now.stx_mask & STATX_BTIME) == 0) return true;  // not known on both sides
    return FileTime::fromTimespec(timespec{now.stx_btime.tv_sec, now.stx_btime.tv_nsec}) == *expected;
}

}  // namespace

struct Batch::State {
    const FilePath home = homeTrash();
    std::optional<std::optional<dev_t>> homeDevice;
    std::optional<TrashFolder> homeFolder;
    std::map<int, TrashFolder> topFolders;  // by mount id
    std::optional<std::vector<MountTable::Mount>> mounts;
    std::map<FilePath, TrashSource> sources;  // by the path of their files/ folder
    ParentFolders targets;                    // the folders items go back to, by their paths
    std::mt19937_64 random{randomSeed()};

    std::optional<dev_t> homeTrashDevice() {
        if (!homeDevice) homeDevice = deviceOf(home);
        return *homeDevice;
    }

    const std::vector<MountTable::Mount>& mountTable() {
        if (!mounts) mounts = MountTable::parse(MountTable::readCurrent());
        return *mounts;
    }

    TrashFolder* homeTrashFolder(dev_t device, int& error) {
        if (!homeFolder) homeFolder = openHomeTrash(home, device, error);
        return homeFolder ? &*homeFolder : nullptr;
    }

    TrashFolder* topTrashFolder(const MountTable::Mount& mount, dev_t device, int& error) {
        if (auto found = topFolders.find(mount.id); found != topFolders.end()) return &found->second;
        auto opened = openTopTrash(mount.mountPoint, device, error);
        if (!opened) return nullptr;
        return &topFolders.emplace(mount.id, std::move(*opened)).first->second;
    }

    TrashSource& source(const FilePath& filesPath) {
        if (auto found = sources.find(filesPath); found != sources.end()) return found->second;
        FileDescriptor files = openFolder(filesPath);
        if (!files.valid()) {
            if (errno == ENOENT || errno == ENOTDIR) throw FileOperationError(ENOENT, notInTrashMessage);
            fail(errno);
        }
        // A few trash folders at most in one batch; a stray path per item would each open its own.
        if (sources.size() >= 8) sources.clear();
        TrashSource opened{std::move(files), openFolder(filesPath.parent().appending("info")), filesPath, {}};
        return sources.emplace(filesPath, std::move(opened)).first->second;
    }

    // A folder that is a mount point, or above one, would carry the other volume into the Trash.
    void refuseMounts(const ParentFolders::Folder& folder, const std::string& name,
                      const ParentFolders::Item& item) {
        if (item.mountRoot || item.device != folder.device())
            throw FileOperationError(EBUSY, FileRemover::mountPointMessage);
        const FilePath path = folder.realPath().appending(name);
        for (const MountTable::Mount& mount : mountTable()) {
            if (mount.mountPoint == path) throw FileOperationError(EBUSY, FileRemover::mountPointMessage);
            if (MountTable::isWithin(mount.mountPoint, path))
                throw FileOperationError(EBUSY, FileRemover::mountBelowMessage);
        }
    }

    // The mount that holds `folder`: by its mount id, else by its path.
    const MountTable::Mount* mountOf(const ParentFolders::Folder& folder) {
        const std::vector<MountTable::Mount>& table = mountTable();
        const MountTable::Mount* mount = nullptr;
        if (std::optional<int> id = folder.mountId()) mount = MountTable::withId(table, *id);
        if (mount == nullptr) mount = MountTable::containing(table, folder.realPath());
        return mount;
    }

    std::string suffix(int attempt) {
        if (attempt == 0) return {};
        if (attempt == 1) return ".2";
        static constexpr char hex[] = "0123456789abcdef";
        std::string text(9, '.');
        std::uint64_t bits = random();
        for (std::size_t i = 1; i < text.size(); ++i, bits >>= 4) text[i] = hex[bits & 0xF];
        return text;
    }

    // Records the item in info/ under a fresh name, then renames it into files/ under that name.
    // Nothing when the rename crosses a mount (another trash may still do); throws other failures.
    std::optional<FilePath> moveInto(TrashFolder& trash, int parent, const std::string& name,
                                     const std::string& recordedPath) {
        const std::string record =
            "[Trash Info]\nPath=" + encodePath(recordedPath) + "\nDeletionDate=" + deletionDate() + "\n";
        for (int attempt = trash.crowded.contains(name) ? 2 : 0; attempt < 2 + randomNameAttempts;
             ++attempt) {
            const std::string trashName = candidateName(name, suffix(attempt));
            const std::string infoName = trashName + std::string(infoSuffix);
            FileDescriptor info(::openat(trash.infoFd.get(), infoName.c_str(),
                                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
            if (!info.valid()) {
                if (errno != EEXIST) fail(errno);
                if (attempt == 1) trash.crowded.insert(name);
                continue;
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
            if (error == EEXIST) {  // a stray item of that name in files/
                if (attempt == 1) trash.crowded.insert(name);
                continue;
            }
            if (error == EXDEV) return std::nullopt;
            fail(error);
        }
        fail(EEXIST);
    }
};

Batch::Batch() : state_(std::make_unique<State>()) {}
Batch::~Batch() = default;

FilePath Batch::moveToTrash(const ParentFolders::Folder& folder, const std::string& name,
                            const ParentFolders::Item& item) {
    State& state = *state_;
    if (S_ISDIR(item.mode)) state.refuseMounts(folder, name, item);
    const dev_t device = folder.device();
    const FilePath path = folder.realPath().appending(name);
    int setupError = 0;

    if (state.homeTrashDevice() == device) {
        TrashFolder* trash = state.homeTrashFolder(device, setupError);
        if (trash == nullptr && setupError != EXDEV) {
            if (setupError == EROFS) fail(EROFS);
            throw FileOperationError(setupError, noUsableTrashMessage);
        }
        if (trash != nullptr) {
            // The trash folder and what lies in it never go into it: info/ would take every record
            // away with it, and an item of files/ would get a second record naming a place inside.
            if (MountTable::isWithin(path, trash->root)) fail(EINVAL);
            if (auto moved = state.moveInto(*trash, folder.fd(), name, path.bytes())) return *moved;
        }
    }

    // Another file system, or the same device seen through another mount: the trash at the top
    // of the mount that holds the item.
    const MountTable::Mount* mount = state.mountOf(folder);
    if (mount != nullptr && MountTable::isWithin(folder.realPath(), mount->mountPoint)) {
        const FilePath& topdir = mount->mountPoint;
        if (TrashFolder* trash = state.topTrashFolder(*mount, device, setupError)) {
            if (MountTable::isWithin(path, trash->root)) fail(EINVAL);
            std::string relative = path.bytes();
            relative.erase(0, topdir.bytes() == "/" ? 1 : topdir.bytes().size() + 1);
            if (auto moved = state.moveInto(*trash, folder.fd(), name, relative)) return *moved;
        }
    }
    if (setupError == EROFS) fail(EROFS);
    throw FileOperationError(setupError != 0 ? setupError : EXDEV, noUsableTrashMessage);
}

void Batch::restore(const FileRemover::TrashedItem& trashed) {
    State& state = *state_;
    const ItemLocation stored = ItemLocation::of(trashed.inTrash);
    const ItemLocation target = ItemLocation::of(trashed.original);
    if (stored.folder.lastComponent() != "files") fail(EINVAL);

    TrashSource& source = state.source(stored.folder);
    struct statx item {};
    if (::statx(source.files.get(), stored.name.c_str(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
                STATX_TYPE | STATX_INO | STATX_BTIME, &item) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) throw FileOperationError(ENOENT, notInTrashMessage);
        fail(errno);
    }
    // Emptied since, and the name taken by another item: that one is not this item.
    if (trashed.identity.known() &&
        (makedev(item.stx_dev_major, item.stx_dev_minor) != trashed.identity.device ||
         item.stx_ino != trashed.identity.inode || !sameBirth(trashed.bornAt, item))) {
        throw FileOperationError(ENOENT, notInTrashMessage);
    }
    const ParentFolders::Folder* parent = nullptr;
    try {
        parent = &state.targets.holding(target);
    } catch (const FileOperationError& error) {
        const int code = error.code().value();
        if (code == ENOENT || code == ENOTDIR) throw FileOperationError(ENOENT, missingParentMessage);
        throw;
    }
    // The record must still name the original: after the trash was emptied, the same name may
    // hold another item, which must not come out in its place.
    const std::string infoName = stored.name + std::string(infoSuffix);
    const std::optional<std::string> recorded =
        source.info.valid() ? recordedPath(source.info.get(), infoName) : std::nullopt;
    if (!recorded || recorded->empty()) throw FileOperationError(ENOENT, recordUnreadableMessage);
    std::string named = *recorded;
    if (named.front() != '/') {
        const FilePath& base = source.base();
        named.insert(0, base.bytes() == "/" ? "/" : base.bytes() + "/");
    }
    if (named != parent->realPath().appending(target.name).bytes()) {
        // The record names the original path, which now leads elsewhere (a link or another folder
        // took the place of a folder on the way)...
        if (named == trashed.original.standardized().bytes())
            throw FileOperationError(ENOENT, originMovedMessage);
        // ...or another place: this very item's record says so, or another item took the name.
        if (trashed.identity.known()) throw FileOperationError(ENOENT, otherOriginMessage);
        throw FileOperationError(ENOENT, notInTrashMessage);
    }

    if (renameNoReplace(source.files.get(), stored.name, parent->fd(), target.name) != 0) {
        fail(errno == ENOTEMPTY ? EEXIST : errno);
    }
    // The item is back; a record that cannot be deleted only leaves a stale line in the trash.
    ::unlinkat(source.info.get(), infoName.c_str(), 0);
}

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
    if (home.empty()) home.push_back('/');
    home.append("/.local/share/Trash");
    return FilePath(std::move(home)).standardized();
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
    ParentFolders folders;
    const ParentFolders::Folder& folder = folders.holding(where);
    const ParentFolders::Item node = folder.inspect(where.name);
    if (node.error != 0) fail(node.error);
    return Batch().moveToTrash(folder, where.name, node);
}

void restore(const FilePath& inTrash, const FilePath& original) {
    Batch().restore(FileRemover::TrashedItem{original, inTrash, {}, {}});
}

}  // namespace quillmere::Trash
