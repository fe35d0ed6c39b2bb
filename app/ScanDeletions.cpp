#include "app/ScanDeletions.h"

#include <algorithm>

namespace quillmere {

// Adds to what earlier calls recorded; an entry present only in the newer list is ignored.
void ScanDeletions::addRemoved(const std::vector<Entry>& before, const std::vector<Entry>& after) {
    std::unordered_set<FilePath> kept;
    kept.reserve(after.size());
    for (const Entry& entry : after) kept.insert(entry.url);
    for (const Entry& entry : before) {
        if (!kept.contains(entry.url)) removed_.insert(entry.url);
    }
}

// Walks up from the path, so a removed folder covers all it held: with "/a/b" removed, "/a/b/c/d"
// matches on the third test.
bool ScanDeletions::covers(const FilePath& path) const {
    if (removed_.empty()) return false;
    FilePath current = path;
    while (true) {
        if (removed_.contains(current)) return true;
        FilePath up = current.parent();
        // The root may be its own parent; without this the loop would not end.
        if (up == current || up.empty()) return false;
        current = std::move(up);
    }
}

std::vector<Entry> ScanDeletions::filter(std::vector<Entry> entries) const {
    if (removed_.empty()) return entries;
    std::erase_if(entries, [this](const Entry& entry) { return covers(entry.url); });
    return entries;
}

}  // namespace quillmere
