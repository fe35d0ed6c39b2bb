#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "core/CategorySize.h"

namespace quillmere {

// The type breakdown of one folder: one category per kind with at least one file, largest
// totalBytes first. totalBytes and totalFiles are the sums over the categories. The empty summary
// stands for a folder without files, one that cannot be read and a cancelled walk alike.
struct FolderSummary {
    std::vector<CategorySize> categories;
    int64_t totalBytes = 0;
    int64_t totalFiles = 0;

    FolderSummary() = default;
    FolderSummary(std::vector<CategorySize> kinds, int64_t bytes, int64_t files)
        : categories(std::move(kinds)), totalBytes(bytes), totalFiles(files) {}

    friend bool operator==(const FolderSummary&, const FolderSummary&) = default;
};

}  // namespace quillmere
