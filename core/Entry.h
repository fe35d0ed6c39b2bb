#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/FilePath.h"

namespace quillmere {

// One file or folder as a scan found it. `url` is its identity; equality covers all five fields,
// so a list that comes back with the same values compares equal and needs no redraw.
struct Entry {
    using Date = std::chrono::system_clock::time_point;

    FilePath url;
    std::string name;  // the raw last component, as the scanners found it
    int64_t sizeBytes = 0;
    bool isDirectory = false;
    std::optional<Date> modifiedAt;

    const FilePath& id() const { return url; }

    friend bool operator==(const Entry&, const Entry&) = default;
};

}  // namespace quillmere

template <>
struct std::hash<quillmere::Entry> {
    std::size_t operator()(const quillmere::Entry& entry) const noexcept;
};
