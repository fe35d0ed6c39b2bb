#include "core/TrashFolders.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>

namespace quillmere::TrashFolders {

namespace {

enum class ByName { trash, maybe, no };

// What the name alone tells: ".Trash" and ".Trash-<digits>" are trash folders; "Trash" is one if
// its contents say so.
ByName judgeName(std::string_view name) {
    if (name == ".Trash") return ByName::trash;
    constexpr std::string_view userTrash = ".Trash-";
    if (name.size() > userTrash.size() && name.substr(0, userTrash.size()) == userTrash &&
        std::all_of(name.begin() + static_cast<std::ptrdiff_t>(userTrash.size()), name.end(),
                    [](char c) { return c >= '0' && c <= '9'; })) {
        return ByName::trash;
    }
    return name == "Trash" ? ByName::maybe : ByName::no;
}

bool isFolderAt(int fd, const std::string& relative) {
    struct stat st {};
    return ::fstatat(fd, relative.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}

bool holdsTrashLayout(int fd, const std::string& folder) {
    return isFolderAt(fd, folder + "/files") || isFolderAt(fd, folder + "/info");
}

}  // namespace

bool isTrashFolderAt(int parentFd, std::string_view name) {
    switch (judgeName(name)) {
        case ByName::trash:
            return true;
        case ByName::no:
            return false;
        case ByName::maybe:
            return holdsTrashLayout(parentFd, std::string(name));
    }
    return false;
}

bool isWithinTrash(const FilePath& path) {
    const std::string& bytes = path.bytes();
    // Each folder above the item, from the top: the component ends at the next slash.
    for (std::size_t start = 0; start < bytes.size();) {
        const std::size_t slash = bytes.find('/', start);
        if (slash == std::string::npos) break;  // the item's own name
        const std::string_view name(bytes.data() + start, slash - start);
        const ByName judged = judgeName(name);
        if (judged == ByName::trash) return true;
        if (judged == ByName::maybe && holdsTrashLayout(AT_FDCWD, bytes.substr(0, slash))) return true;
        start = slash + 1;
    }
    return false;
}

}  // namespace quillmere::TrashFolders
