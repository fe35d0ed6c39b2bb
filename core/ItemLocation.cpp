#include "core/ItemLocation.h"

#include <cerrno>

#include "core/FileOperationError.h"

namespace quillmere {

ItemLocation ItemLocation::of(const FilePath& item) {
    std::string name = item.lastComponent();
    // Every system call would stop at a NUL byte and act on whatever the bytes before it name.
    if (item.empty() || item.bytes().front() != '/' || item.bytes().find('\0') != std::string::npos ||
        item.standardized().bytes() == "/" || name == "." || name == "..") {
        throw FileOperationError(EINVAL);
    }
    std::string folder = item.bytes();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    folder.resize(folder.size() - name.size());
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return {FilePath(folder.empty() ? "/" : std::move(folder)), std::move(name)};
}

}  // namespace quillmere
