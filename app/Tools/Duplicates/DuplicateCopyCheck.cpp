#include "app/Tools/Duplicates/DuplicateCopyCheck.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>

namespace quillmere::DuplicateCopyCheck {

namespace {

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The file at the copy's path when it is still a regular file with the size and modification time
// the search read (links are not followed: a link put in its place is not the copy).
std::optional<FileIdentity> intactCopy(const Entry& copy) {
    struct stat st {};
    if (::lstat(copy.url.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    if (static_cast<int64_t>(st.st_size) != copy.sizeBytes) return std::nullopt;
    if (copy.modifiedAt) {
        const Entry::Date modified(std::chrono::duration_cast<Entry::Date::duration>(
            std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
        if (modified != *copy.modifiedAt) return std::nullopt;
    }
    return FileIdentity{st.st_dev, st.st_ino};
}

}  // namespace

Plan plan(const std::vector<DuplicateGroup>& groups, const std::unordered_set<FilePath>& targets) {
    Plan result;
    for (const DuplicateGroup& group : groups) {
        std::vector<std::pair<const Entry*, FileIdentity>> going;
        std::vector<const Entry*> staying;
        for (const Entry& copy : group.entries) {
            if (!targets.contains(copy.url)) {
                staying.push_back(&copy);
            } else if (const auto identity = intactCopy(copy)) {
                going.emplace_back(&copy, *identity);
            } else {
                result.refused.push_back({copy.url, changedSinceSearchMessage});
            }
        }
        if (going.empty()) continue;
        // Copies the user left unticked: one of them must still hold the content, as a file of
        // its own.
        const bool keepsACopy =
            staying.empty() || std::any_of(staying.begin(), staying.end(), [&](const Entry* copy) {
                const auto identity = intactCopy(*copy);
                return identity && std::none_of(going.begin(), going.end(),
                                                [&](const auto& gone) { return gone.second == *identity; });
            });
        for (const auto& [copy, identity] : going) {
            if (keepsACopy) {
                result.toRemove.push_back(copy->url);
            } else {
                result.refused.push_back({copy->url, noIntactCopyMessage});
            }
        }
    }
    return result;
}

}  // namespace quillmere::DuplicateCopyCheck
