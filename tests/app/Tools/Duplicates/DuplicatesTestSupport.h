#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/Tools/Duplicates/DuplicatesViewModel.h"
#include "core/DuplicateFinder.h"
#include "core/DuplicateGroup.h"
#include "core/FileIdentity.h"
#include "core/FileTime.h"
#include "core/Stream.h"
#include "tests/app/support/ScriptedStream.h"

namespace quillmere::testing {

// A group as a search would give it, for paths that need not exist.
inline DuplicateGroup group(const std::string& id, const std::vector<std::string>& paths, int64_t size) {
    std::vector<Entry> entries;
    for (const std::string& path : paths) {
        const FilePath url(path);
        entries.push_back(Entry{url, url.lastComponent(), size, false, std::nullopt});
    }
    return DuplicateGroup(id, std::move(entries));
}

// A group of files on disk, each with the size, modification time, device and inode a search
// would have read.
inline DuplicateGroup groupOnDisk(const std::string& id, const std::vector<std::string>& paths) {
    std::vector<Entry> entries;
    for (const std::string& path : paths) {
        struct stat st {};
        ::lstat(path.c_str(), &st);
        const FilePath url(path);
        entries.push_back(Entry{url, url.lastComponent(), static_cast<int64_t>(st.st_size), false,
                                FileTime::fromTimespec(st.st_mtim), FileIdentity{st.st_dev, st.st_ino}});
    }
    return DuplicateGroup(id, std::move(entries));
}

using Searches = ScriptedSource<DuplicateFinder::DuplicateProgress, const FilePath&, int64_t>;

// The newest search sends one snapshot, and the model receives it.
inline void send(Searches& searches, DuplicateFinder::DuplicateProgress progress) {
    searches.last().push(std::move(progress));
    deliverPending();
}

// The newest search's done snapshot and its end.
inline void finish(Searches& searches, std::vector<DuplicateGroup> groups, bool truncated = false,
                   int64_t scanned = 0) {
    using Progress = DuplicateFinder::DuplicateProgress;
    searches.last().push(Progress(scanned, std::move(groups), Progress::Phase::done, truncated));
    searches.last().finish();
    deliverPending();
}

}  // namespace quillmere::testing
