#pragma once

#include <cstdint>
#include <string>

#include "core/FilePath.h"

namespace quillmere {

// One mounted volume and its capacity. Two records of the same volume root share their id.
struct VolumeUsage {
    std::string name;
    FilePath url;  // the volume's root
    int64_t totalBytes = 0;
    int64_t availableBytes = 0;
    bool isInternal = true;

    const FilePath& id() const { return url; }
    // totalBytes - availableBytes, never below 0.
    int64_t usedBytes() const;
    // usedBytes / totalBytes, 0 for a total below 1.
    double usedFraction() const;

    friend bool operator==(const VolumeUsage&, const VolumeUsage&) = default;
};

}  // namespace quillmere
