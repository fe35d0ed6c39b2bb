#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/Entry.h"
#include "core/FilePath.h"

namespace quillmere {

// What a model deleted or moved to the Trash while its current scan runs. The scan does not know
// about those deletions, so its later snapshots (and its final list) would bring the items back;
// the model passes every snapshot through filter() first. Restored items leave the set, and a new
// scan starts with an empty one.
class ScanDeletions {
public:
    void clear() { removed_.clear(); }
    bool empty() const { return removed_.empty(); }

    void add(const FilePath& path) { removed_.insert(path.bytes()); }
    // An item back from the Trash may be listed again.
    void restore(const FilePath& path) { removed_.erase(path.bytes()); }

    // True when `path` or one of its parent folders was removed.
    bool covers(const FilePath& path) const;

    // `entries` without what was removed, order kept. Costs nothing while nothing was removed.
    std::vector<Entry> filter(std::vector<Entry> entries) const;

private:
    // Paths as bytes, looked up by prefix without making a string per parent folder.
    struct BytesHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view bytes) const noexcept {
            return std::hash<std::string_view>{}(bytes);
        }
    };
    std::unordered_set<std::string, BytesHash, std::equal_to<>> removed_;
};

}  // namespace quillmere
