#pragma once

// The one way every scan reads the file system.
//
// Items are read relative to directory descriptors (openat with O_DIRECTORY|O_NOFOLLOW|O_CLOEXEC,
// getdents64; only a root may be a link to a folder), their kind comes from d_type (fstatat when
// the file system leaves it unknown), and one fstatat(AT_SYMLINK_NOFOLLOW|AT_NO_AUTOMOUNT) is made
// per item only when a size, a date or an inode is asked for. Symbolic links below a root are never
// followed. Nothing here reports an error: a folder that cannot be opened or read (EACCES, EMFILE,
// ENFILE, vanished...) is an empty folder, an item that cannot be read is an Unreadable item of
// size 0.
//
// walk() goes down a tree with an explicit work list (no recursion: chains thousands of levels deep
// are fine), never enters a folder that is already one of its own ancestors (same st_dev, st_ino:
// bind-mount loops), and never enters a kernel pseudo file system (proc, sysfs, cgroup...; statfs
// is asked only where st_dev changes). It keeps one name per folder, not paths: a path is built only
// when a visitor asks for one. With more than one thread it spreads the folders of one tree
// over per-walk worker threads with work stealing, and hands the files of a large folder out in
// batches, so a single deep or bushy subtree, or one huge folder, still keeps every core busy;
// with one thread it runs on the caller's thread alone.
//
// Typical use (a scan counting files below a folder, skipping version-control folders):
//
//   struct Counter : DirectoryWalker::Visitor {
//       std::atomic<int64_t> files{0};
//       DirectoryWalker::Action visit(DirectoryWalker::Item& item) override {
//           if (item.kind() == DirectoryWalker::Kind::Regular) files.fetch_add(1);
//           return DirectoryWalker::Action::Continue;
//       }
//   } counter;
//   DirectoryWalker::Options options;
//   options.threads = 0;                         // every core
//   options.prunedNames = DirectoryWalker::versionControlFolderNames();
//   options.stop = stopToken;                    // the scan's cancellation
//   DirectoryWalker::walk(folder, counter, options);

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "core/Entry.h"
#include "core/FilePath.h"

namespace quillmere::DirectoryWalker {

enum class Kind : std::uint8_t {
    Directory,   // a real directory (never a link to one)
    Regular,     // a regular file
    Symlink,     // a symbolic link, whatever it points to
    Other,       // FIFO, socket, device
    Unreadable,  // could not be read at all; counts as a file of size 0
};

// What one read of an item says about the item itself (links not followed).
struct Info {
    Kind kind = Kind::Unreadable;
    int64_t allocatedBytes = 0;  // st_blocks × 512: the on-disk size every scan shows
    int64_t logicalBytes = 0;    // st_size
    dev_t device = 0;
    ino_t inode = 0;
    std::optional<Entry::Date> modifiedAt;  // st_mtim
    std::uint64_t linkCount = 0;            // st_nlink: above 1, the file has other names too
};

// Reads one item by absolute path, or by name relative to an open directory.
Info readInfo(const FilePath& path);
Info readInfoAt(int directoryFd, const char* name);

struct ListedItem {
    std::string name;  // raw bytes of the name
    Info info;         // with withInfo: the full read; otherwise only `kind` (from d_type)
};

// The direct children of a folder ("." and ".." left out), in the order the kernel lists them, or
// nothing when the folder cannot be opened or read. With withInfo each child is read (in parallel
// for large folders). The folder itself may be a symbolic link to a folder: it is followed, and the
// children keep the path given.
std::optional<std::vector<ListedItem>> list(const FilePath& folder, bool withInfo);

enum class Action : std::uint8_t {
    Continue,  // for a directory: enter it (unless its name is pruned); otherwise no effect
    Skip,      // for a directory: do not enter it; otherwise no effect
    Stop,      // end the whole walk as soon as possible
};

// What a walk keeps of one of its folders: its name and a link to the folder above it, never a
// whole path, so that a chain thousands of levels deep costs its depth in names. Paths are built
// from it only when a visitor asks for one.
struct WalkNode;

// One item met by a walk, handed to Visitor::visit. Valid only during that call.
class Item {
public:
    std::string_view name() const { return name_; }
    // The folder holding the item (a root or a folder below it), built at each call.
    FilePath folder() const;
    // folder()/name(), built on the first call.
    const FilePath& path() const;
    // The length of path() in bytes, known without building it.
    std::size_t pathLength() const;
    Kind kind() const { return info_.kind; }
    // With Options::readInfo, the full read of a non-directory item; for a directory, and without
    // readInfo, only kind() is set.
    const Info& info() const { return info_; }
    int depth() const { return depth_; }        // 1 for the children of a root
    std::size_t root() const { return root_; }  // index of the root it lies below
    int folderFd() const { return folderFd_; }  // descriptor of folder(), for *at calls now
    // For a directory that is skipped (or pruned): bytes to add to its folder's total instead of
    // walking it, such as a size already known. Ignored for entered directories and other items.
    void setSubtreeBytes(int64_t bytes) { subtreeBytes_ = bytes; }

private:
    friend struct Access;
    Item(std::string_view name, const WalkNode& folder, Info info, int depth, std::size_t root, int folderFd)
        : name_(name), folder_(&folder), info_(info), depth_(depth), root_(root), folderFd_(folderFd) {}
    std::string_view name_;
    const WalkNode* folder_;
    Info info_;
    int depth_;
    std::size_t root_;
    int folderFd_;
    int64_t subtreeBytes_ = 0;
    mutable std::optional<FilePath> path_;
};

enum class FolderState : std::uint8_t {
    Read,              // opened and listed (possibly partly, if the listing failed half-way)
    Unreadable,        // could not be opened or listed: counts as empty
    PseudoFileSystem,  // on a kernel pseudo file system: not entered, counts as empty
    Cycle,             // the same directory as one of its ancestors: not entered, counts as empty
};

// Post-order report of one folder: every root and every folder the walk tried to enter. Valid only
// during the Visitor::folderDone call.
struct FolderDone {
    // The folder's path, built at each call.
    FilePath path() const;
    // The length of path() in bytes, known without building it.
    std::size_t pathLength() const;
    // Sum over everything below: Info::allocatedBytes of each non-directory item (with readInfo;
    // 0 without), plus setSubtreeBytes of the directories not entered, plus the totals of the
    // sub-folders. A file with several links below the folder counts once (within each folder:
    // two sibling folders each holding one of its names count it each, their parent once). A
    // folder's own blocks are never part of it.
    int64_t totalBytes;
    int depth;  // 0 for a root
    std::size_t root;
    FolderState state;
    // The total counts a file with several links, not all of them below this folder: another
    // folder may count it too, so the total may not be added as it stands (setSubtreeBytes) to a
    // folder that might hold another of its names.
    bool holdsLinkedFiles = false;

private:
    friend struct Access;
    FolderDone(const WalkNode& node, int64_t total, int folderDepth, std::size_t rootIndex,
               FolderState folderState, bool linkedFiles)
        : totalBytes(total),
          depth(folderDepth),
          root(rootIndex),
          state(folderState),
          holdsLinkedFiles(linkedFiles),
          node_(&node) {}
    const WalkNode* node_;
};

// The scan's side of a walk. With more than one thread, visit and folderDone are called
// concurrently from several worker threads (the files of one large folder may be visited by
// several threads at once), so a visitor that keeps state must guard it. Guarantees: every item
// below the roots is visited exactly once; a directory is visited before anything below it; the
// order among the items of one folder is not fixed; folderDone of a folder comes after folderDone
// of each of its sub-folders and after every visit below it; folderDone is only called for folders
// whose whole subtree was walked (never, after a Stop, for the folders still open). An exception
// thrown by visit or folderDone (or by the walk itself, such as std::bad_alloc) stops the walk and
// is thrown again by walk() once every worker has ended.
class Visitor {
public:
    virtual ~Visitor() = default;
    virtual Action visit(Item& item) = 0;
    virtual void folderDone(const FolderDone&) {}
};

struct Options {
    // Worker threads of this walk, the calling thread included: 1 runs on the calling thread only,
    // 0 means activeProcessorCount(). Helpers are started as work waits for them, one per
    // waiting folder or batch, so one wide folder keeps every core busy.
    unsigned threads = 1;
    // Read every non-directory item (fstatat): sizes, date, inode. Needed for byte totals.
    bool readInfo = false;
    // Directories with one of these exact names, below a root, are visited but never entered.
    std::vector<std::string> prunedNames;
    // Requested stop ends the walk like Action::Stop; each worker looks every stopCheckInterval items.
    std::stop_token stop;
    unsigned stopCheckInterval = 1024;
    // A root that is a symbolic link to a folder is walked as that folder, under the root's own
    // path (nothing below a root is ever followed). Off for roots that were found as real folders
    // by an earlier read, so that one swapped for a link since is not followed.
    bool followRootLinks = true;
};

struct Result {
    bool stopped = false;    // ended by Action::Stop or the stop token; totals are then partial
    int64_t totalBytes = 0;  // sum of the roots' totals
};

// Walks everything below each root. A root is an absolute path to a directory or (see
// followRootLinks) a link to one; a root that is no directory or is unreadable reports FolderDone
// with Unreadable and a total of 0. Roots are not visited themselves. Returns when the walk is
// over and all its threads have ended; throws the first exception of any of its threads (the walk
// stopped at the first one).
Result walk(const std::vector<FilePath>& roots, Visitor& visitor, const Options& options = {});
Result walk(const FilePath& root, Visitor& visitor, const Options& options = {});

// Version-control folders the scans never enter below their root (Options::prunedNames; a folder
// search looking for one of these names still finds it): their contents are history, not what a
// user cleans up.
const std::vector<std::string>& versionControlFolderNames();

// True for a kernel pseudo file system that walks never enter: by its f_type, or by the type the
// mount table gives (`mountType`, asked where f_type cannot tell, as devtmpfs reports tmpfs's).
bool isPseudoFileSystem(long fileSystemType, std::string_view mountType = {});

}  // namespace quillmere::DirectoryWalker
