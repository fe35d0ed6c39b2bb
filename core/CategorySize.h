#pragma once

#include <cstdint>
#include <string_view>

#include "core/FileKind.h"

namespace quillmere {

// One kind's share of a folder in its type breakdown. Never of kind `folder`.
struct CategorySize {
    FileKind kind;
    int64_t totalBytes = 0;
    int64_t fileCount = 0;

    CategorySize() = default;
    CategorySize(FileKind categoryKind, int64_t bytes, int64_t files)
        : kind(categoryKind), totalBytes(bytes), fileCount(files) {}

    // The kind's stored name; unique within one summary.
    std::string_view id() const { return kind.rawValue(); }

    friend bool operator==(const CategorySize& a, const CategorySize& b) {
        return a.kind == b.kind && a.totalBytes == b.totalBytes && a.fileCount == b.fileCount;
    }
};

}  // namespace quillmere
