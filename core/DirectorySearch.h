#pragma once

// The parts of the tree searches (folders by name, and the largest files) that the public
// operations of FileScanner are built from, open here so tests can drive them with a chosen number
// of cores and see every snapshot.
//
// Both searches are one DirectoryWalker walk from the root on every core, like every other scan:
// descriptor-relative, with its guards against bind-mount loops and pseudo file systems.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "core/FilePath.h"
#include "core/FileScanner.h"
#include "core/Stream.h"

namespace quillmere::DirectorySearch {

// Names searched for, compared byte for byte with an item's last component.
class NameSet {
public:
    explicit NameSet(const std::set<std::string>& names) : names_(names.begin(), names.end()) {}
    bool empty() const { return names_.empty(); }
    bool contains(std::string_view name) const {
        for (const auto& candidate : names_) {
            if (candidate == name) return true;
        }
        return false;
    }

private:
    std::vector<std::string> names_;  // a handful at most: a scan beats hashing
};

// Every real folder below `root` whose name is in `names`, not looking inside matches nor inside
// pruned folders; [root] alone when the root itself matches. onFound(n) runs after each match,
// n the count right after its own addition, from any worker thread, possibly concurrently. Each
// worker looks at `stop` every 2048 items; a stopped search returns what it has.
std::vector<FilePath> directoryMatches(const NameSet& names, const FilePath& root,
                                       const std::function<void(int64_t)>& onFound, std::stop_token stop,
                                       unsigned cores);

struct Tuning {
    unsigned cores = 0;  // 0: the active processor count
    // NewestOnly for the product; Unbounded lets tests see every snapshot the search sends.
    StreamBuffering buffering = StreamBuffering::NewestOnly;
};

// FileScanner::findDirectoriesStream with its machinery chosen.
Stream<FileScanner::ScanProgress> findDirectoriesStream(const std::set<std::string>& matching,
                                                        const FilePath& under, const Tuning& tuning);

}  // namespace quillmere::DirectorySearch
