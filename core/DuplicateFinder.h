#pragma once

// DuplicateFinder: groups of files with identical content below a folder.
//
// One walk (on all cores) records every regular file whose logical size (st_size) is at least the
// minimum, by size; a size that no other recorded file shares is never read. The files of each
// shared size are then compared by SHA-256 in up to three stages of growing cost: the first 65536
// bytes (final for files of at most 65536 bytes), then the last 65536 bytes (final up to 131072
// bytes), then the whole file. The digests run on all cores, size by size: a size moves on to its
// next stage as soon as its own digests are known, and the largest sizes go first, so the long
// whole-file digests of big files overlap the many small digests of the rest.
//
// What the search will never offer as copies, since deleting "all but one" of them would free
// nothing or destroy the only data:
// - one file reached by several paths (hard links, a bind-mounted alias: same st_dev and st_ino)
//   counts once, under its first path in byte order;
// - in a group whose copies lie on more than one device, the copies on a mount that may show
//   another mount's files (an overlay, a FUSE mirror, a network or virtual-machine share:
//   MirroringMounts) are left out, since one may be a file on another device seen a second time
//   under a device and inode of its own; a group left with one copy is dropped;
// - files inside trash folders of the freedesktop layout wherever they lie (this user's, another
//   account's, a sandboxed application's, ".Trash", ".Trash-<uid>": TrashFolders) are not looked
//   at, so a trashed copy can never stand in for the real one;
// - a file that is no longer the one the walk saw (other inode, another size or modification
//   time) when a digest of it is taken drops out, as does one that cannot be opened or read.
// Only regular files are opened (without following a link, without blocking), so a FIFO or a
// device among the files never hangs the search. Folders named ".git", ".hg" and ".svn" are not
// entered; links are never followed.
//
// Cancellation is looked at every 4096 files of the walk, after the walk, before each size's tail
// and whole-file stages, between the 1 MiB chunks of every whole-file digest and once the digests
// are done; once it is seen, the digests still queued are not taken.

#include <cstdint>
#include <functional>
#include <stop_token>
#include <vector>

#include "core/DuplicateGroup.h"
#include "core/FilePath.h"
#include "core/Stream.h"

namespace quillmere::DuplicateFinder {

// The most files one search records by size, and the number of files met at which its walk stops.
inline constexpr int64_t defaultMaxTrackedFiles = 60000;
inline constexpr int64_t defaultMaxVisited = 2000000;

// One snapshot of the search stream.
struct DuplicateProgress {
    enum class Phase : std::uint8_t { scanning, hashing, done };

    int64_t scanned = 0;                 // files met by the walk at the last progress point
    std::vector<DuplicateGroup> groups;  // only in the done snapshot
    Phase phase = Phase::scanning;
    bool truncated = false;  // only in the done snapshot: the walk stopped at a limit

    DuplicateProgress() = default;
    DuplicateProgress(int64_t scannedFiles, std::vector<DuplicateGroup> found, Phase current,
                      bool wasTruncated)
        : scanned(scannedFiles), groups(std::move(found)), phase(current), truncated(wasTruncated) {}

    friend bool operator==(const DuplicateProgress&, const DuplicateProgress&) = default;
};

struct Result {
    std::vector<DuplicateGroup> groups;  // largest wastedBytes first
    bool truncated = false;
};

// Starts a search in the background (utility priority) and returns its stream at once. The stream
// keeps only the newest snapshot and sends: a scanning snapshot at each multiple of 4096 files met;
// one hashing snapshot with the exact number of files met (missing when the folder cannot be
// opened, or the search noticed a cancellation during or right after the walk); one done snapshot
// that repeats the last count sent (0 if none) with every group and the truncated flag; its end.
// A cancelled search sends no done snapshot.
Stream<DuplicateProgress> stream(const FilePath& under, int64_t minimumSize);

// The same search in one go (utility priority, blocking): the groups, none after a cancellation
// the search noticed. A stop requested on `cancel` while it waits is passed on to the search.
std::vector<DuplicateGroup> find(const FilePath& under, int64_t minimumSize, std::stop_token cancel = {});

// The search itself, run from the calling thread (the walk and the digests add threads of their
// own). `onProgress(count, phase)` is called at the progress points (scanning at every 4096th
// file, in order of the counts; hashing once after the walk) and `isCancelled` at the cancellation
// points above, both from any of the search's threads but never two calls at once. A negative
// maxTrackedFiles records nothing. Returns no groups and not truncated when cancelled, and without
// any progress call when `under` cannot be opened as a folder.
Result computeGroups(const FilePath& under, int64_t minimumSize, int64_t maxTrackedFiles, int64_t maxVisited,
                     const std::function<bool()>& isCancelled,
                     const std::function<void(int64_t, DuplicateProgress::Phase)>& onProgress);

}  // namespace quillmere::DuplicateFinder
