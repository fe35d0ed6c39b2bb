#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/FileIdentity.h"
#include "core/FilePath.h"

namespace quillmere {

// One file or folder as a scan found it. `url` is its identity; equality covers the five fields
// from `url` to `modifiedAt`, so a list that comes back with the same values compares equal and
// needs no redraw. `identity` rides along beside them: the device and inode the scan read, which a
// removal checks before it touches the item; it plays no part in equality or hashing.
struct Entry {
    using Date = std::chrono::system_clock::time_point;

    FilePath url;
    std::string name;  // the raw last component, as the scanners found it
    int64_t sizeBytes = 0;
    bool isDirectory = false;
    std::optional<Date> modifiedAt;
    FileIdentity identity;

    const FilePath& id() const { return url; }

    friend bool operator==(const Entry& a, const Entry& b) {
        return a.url == b.url && a.name == b.name && a.sizeBytes == b.sizeBytes &&
               a.isDirectory == b.isDirectory && a.modifiedAt == b.modifiedAt;
    }
};

}  // namespace quillmere

template <>
struct std::hash<quillmere::Entry> {
    std::size_t operator()(const quillmere::Entry& entry) const noexcept;
};
