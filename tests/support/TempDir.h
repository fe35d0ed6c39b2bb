#pragma once

#include <string>
#include <string_view>

#include "core/FilePath.h"

namespace quillmere::testing {

// A fresh folder under $TMPDIR (or /tmp), removed with everything below it when destroyed.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const FilePath& path() const { return path_; }
    FilePath operator/(std::string_view relative) const;

    // Fixture builders; `relative` may hold slashes, missing parent folders are created.
    FilePath makeFolder(std::string_view relative) const;
    FilePath writeFile(std::string_view relative, std::string_view contents) const;
    FilePath writeFile(std::string_view relative, std::size_t size, char fill) const;
    FilePath makeSymlink(std::string_view relative, const std::string& target) const;

private:
    FilePath path_;
};

// st_blocks * 512 of one item, without following links; the size rule the scanners use.
long long allocatedSize(const FilePath& path);

// Whether anything (a dangling link too) stands at `path`.
bool exists(const FilePath& path);

// The bytes of a file; empty when it cannot be read.
std::string contents(const FilePath& path);

}  // namespace quillmere::testing
