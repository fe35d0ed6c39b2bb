#pragma once

// FolderAnalyzer: which kinds of files take the space below a folder.
//
// One walk over the whole tree (on all cores, at utility priority for the stream and the one-shot
// form) classifies every file (anything that is neither a directory nor a link) by its extension
// through FileKind's table and sums, per kind, the on-disk sizes (st_blocks × 512) and the number
// of files; a file with several hard links counts once. Links count nothing and are never
// followed; folders named ".git", ".hg" and ".svn" below the folder are not entered. Cancellation is
// looked at every 4096 files.

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>

#include "core/FilePath.h"
#include "core/FolderSummary.h"
#include "core/Stream.h"

namespace quillmere::FolderAnalyzer {

// One snapshot of the breakdown stream.
struct Progress {
    enum class Phase : std::uint8_t { scanning, done };

    int64_t scanned = 0;                   // files counted at the last progress point
    std::optional<FolderSummary> summary;  // only in the done snapshot
    Phase phase = Phase::scanning;

    Progress() = default;
    Progress(int64_t scannedFiles, std::optional<FolderSummary> result, Phase current)
        : scanned(scannedFiles), summary(std::move(result)), phase(current) {}

    friend bool operator==(const Progress&, const Progress&) = default;
};

// Starts the breakdown in the background and returns its stream at once. The stream keeps only the
// newest snapshot and sends a scanning snapshot at each multiple of 4096 files, then one done
// snapshot with the summary whose `scanned` repeats the last count sent (0 if none; the exact count
// is the summary's totalFiles), then its end. A cancelled walk sends no done snapshot.
Stream<Progress> stream(const FilePath& under);

// The same breakdown in one go (blocking); a stop requested on `cancel` while it waits is passed
// on to the walk, which then gives the empty summary.
FolderSummary summarize(const FilePath& under, std::stop_token cancel = {});

// The walk itself, from the calling thread (with helper threads of its own). `isCancelled` and
// `onScan(count)` are called at every 4096th file only, one at a time and in order of their counts.
// The empty summary when cancelled or when the folder cannot be read.
FolderSummary computeSummary(const FilePath& under, const std::function<bool()>& isCancelled,
                             const std::function<void(int64_t)>& onScan);

}  // namespace quillmere::FolderAnalyzer
