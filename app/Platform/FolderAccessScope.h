#pragma once

#include "core/FilePath.h"

namespace quillmere {

// Access to a folder the user chose, held for as long as a tool works on it. Linux grants access
// through file permissions alone, so starting always succeeds and ending does nothing; the scope
// still marks where access begins and ends, as a sandboxed desktop would need.
class FolderAccessScope {
public:
    explicit FolderAccessScope(FilePath folder) : folder_(std::move(folder)) {}

    FolderAccessScope(const FolderAccessScope&) = delete;
    FolderAccessScope& operator=(const FolderAccessScope&) = delete;
    FolderAccessScope(FolderAccessScope&&) = default;
    FolderAccessScope& operator=(FolderAccessScope&&) = default;

    bool isActive() const { return true; }
    const FilePath& folder() const { return folder_; }

private:
    FilePath folder_;
};

}  // namespace quillmere
