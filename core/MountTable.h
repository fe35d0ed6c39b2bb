#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/FilePath.h"

namespace quillmere::MountTable {

// One line of /proc/self/mountinfo, escapes decoded.
struct Mount {
    int id = 0;
    int parentId = 0;
    unsigned major = 0;
    unsigned minor = 0;
    std::string root;  // the folder of the file system shown here; not "/" for bind mounts of a subfolder
    FilePath mountPoint;
    std::string fsType;
    std::string source;

    friend bool operator==(const Mount&, const Mount&) = default;
};

// The mounts of a mountinfo text in its order (parents before the mounts below them, a later
// mount on the same point hiding an earlier one). Malformed lines are skipped.
std::vector<Mount> parse(std::string_view text);

// Decodes the kernel's octal escapes ("\040" for a space, "\134" for a backslash, ...).
std::string decodeEscapes(std::string_view field);

// The text of /proc/self/mountinfo; empty when it cannot be read.
std::string readCurrent();

// The mount that holds `path` (absolute, without symbolic links): the last listed mount whose
// mount point is `path` or one of its ancestors, the longest such point winning. Null when none.
const Mount* containing(const std::vector<Mount>& mounts, const FilePath& path);

// The mount with this mount id, or null.
const Mount* withId(const std::vector<Mount>& mounts, int id);

// The last listed mount of the file system with this device number (st_dev), or null.
const Mount* withDevice(const std::vector<Mount>& mounts, unsigned major, unsigned minor);

// True when `path` is `folder` or lies below it (component-wise, both standardized).
bool isWithin(const FilePath& path, const FilePath& folder);

}  // namespace quillmere::MountTable
