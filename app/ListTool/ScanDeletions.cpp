#include "app/ListTool/ScanDeletions.h"

#include <algorithm>

namespace quillmere {

bool ScanDeletions::covers(const FilePath& path) const {
    if (removed_.empty()) return false;
    // The path itself, then each parent folder: every prefix that ends before a slash ("/" for
    // the root). Paths are standardized, absolute and without a trailing slash.
    const std::string_view bytes = path.bytes();
    if (removed_.contains(bytes)) return true;
    for (std::size_t slash = bytes.rfind('/'); slash != std::string_view::npos && slash > 0;
         slash = bytes.rfind('/', slash - 1)) {
        if (removed_.contains(bytes.substr(0, slash))) return true;
    }
    return bytes.starts_with('/') && bytes.size() > 1 && removed_.contains(std::string_view("/"));
}

std::vector<Entry> ScanDeletions::filter(std::vector<Entry> entries) const {
    if (removed_.empty()) return entries;
    std::erase_if(entries, [this](const Entry& entry) { return covers(entry.url); });
    return entries;
}

}  // namespace quillmere
