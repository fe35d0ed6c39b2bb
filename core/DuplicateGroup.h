#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Entry.h"

namespace quillmere {

// A set of files with identical content, as the duplicate search found them. `id` is the key of
// the comparison that formed the group and is unique within one search result:
//   "head:" SIZE "|" HEAD                files of at most 65536 bytes
//   "headtail:" SIZE "|" HEAD "|" TAIL   files of more than 65536 and at most 131072 bytes
//   FULL                                 larger files: the whole-file digest alone
// (SIZE in decimal digits; HEAD, TAIL, FULL as 64 lower-case hexadecimal digits of SHA-256).
// `entries` (at least two) come in ascending byte order of their paths, each with its logical size
// and the modification time the walk read, so that a deletion can tell a copy changed since.
struct DuplicateGroup {
    std::string id;
    std::vector<Entry> entries;

    DuplicateGroup() = default;
    DuplicateGroup(std::string groupId, std::vector<Entry> groupEntries)
        : id(std::move(groupId)), entries(std::move(groupEntries)) {}

    // The size of one copy: the first entry's size, 0 without entries.
    int64_t sizeBytes() const { return entries.empty() ? 0 : entries.front().sizeBytes; }
    // What removing every copy but one would free.
    int64_t wastedBytes() const {
        return entries.empty() ? 0 : sizeBytes() * static_cast<int64_t>(entries.size() - 1);
    }

    friend bool operator==(const DuplicateGroup&, const DuplicateGroup&) = default;
};

}  // namespace quillmere
