#include "app/Tools/Duplicates/DuplicateCopyCheck.h"

#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "core/FileIdentity.h"
#include "core/FileTime.h"
#include "core/TrashFolders.h"

namespace quillmere::DuplicateCopyCheck {

namespace {

// The file at the copy's path when it is still the regular file the search read: the same device
// and inode (when the search gave them), size and modification time. Links are not followed: a
// link put in its place is not the copy; nor is another file renamed over it, whatever its size
// and time.
std::optional<FileIdentity> intactCopy(const Entry& copy) {
    struct stat st {};
    if (::lstat(copy.url.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    const FileIdentity identity{st.st_dev, st.st_ino};
    if (copy.identity.known() && identity != copy.identity) return std::nullopt;
    if (static_cast<int64_t>(st.st_size) != copy.sizeBytes) return std::nullopt;
    if (copy.modifiedAt && FileTime::fromTimespec(st.st_mtim) != *copy.modifiedAt) return std::nullopt;
    return identity;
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
        // its own, and outside a trash whenever the group has a copy outside one (a trash is
        // emptied some day).
        const bool anyOutsideTrash =
            std::any_of(group.entries.begin(), group.entries.end(),
                        [](const Entry& copy) { return !TrashFolders::isWithinTrash(copy.url); });
        const bool keepsACopy =
            staying.empty() || std::any_of(staying.begin(), staying.end(), [&](const Entry* copy) {
                if (anyOutsideTrash && TrashFolders::isWithinTrash(copy->url)) return false;
                const auto identity = intactCopy(*copy);
                return identity && std::none_of(going.begin(), going.end(),
                                                [&](const auto& gone) { return gone.second == *identity; });
            });
        for (const auto& [copy, identity] : going) {
            if (keepsACopy) {
                result.toRemove.push_back(FileRemover::RemovalTarget::of(*copy));
            } else {
                result.refused.push_back({copy->url, noIntactCopyMessage});
            }
        }
    }
    return result;
}

}  // namespace quillmere::DuplicateCopyCheck
