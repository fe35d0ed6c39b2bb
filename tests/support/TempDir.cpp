/*
 * Builds and tears down a scratch folder for tests, with free functions to inspect what is on
 * disk. The constructor fixes a unique root, and the builders resolve their relative names against
 * it, create what is needed and return the full path. Failed system calls in the builders throw,
 * so a test stops at a broken fixture. The destructor first restores folder modes, then deletes
 * the tree.
 */
#include "tests/support/TempDir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace quillmere::testing {

namespace {

void makeParents(const FilePath& item) {
    std::filesystem::create_directories(std::filesystem::path(item.parent().bytes()));
}

void restoreWritable(const std::filesystem::path& root) {
    // Tests make folders unreadable; give them back their modes so removal can descend.
    std::error_code error;
    ::chmod(root.c_str(), 0700);
    // The root needs its mode back before this line, since constructing the iterator opens it.
    for (auto it = std::filesystem::recursive_directory_iterator(
             root, std::filesystem::directory_options::skip_permission_denied, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        // Runs before increment() descends into the folder. Links are left out because
        // is_directory and chmod both follow them, which would change a folder outside the tree.
        if (it->is_directory(error) && !it->is_symlink(error)) ::chmod(it->path().c_str(), 0700);
    }
}

}  // namespace

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/quillmere-test-XXXXXX";
    // mkdtemp replaces the X's in place, so pattern holds the real folder name from here on.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::system_error(errno, std::generic_category(), "mkdtemp");
    }
    // Readable by the unprivileged children that permission tests fork.
    ::chmod(pattern.c_str(), 0755);
    path_ = FilePath(pattern);
}

TempDir::~TempDir() {
    std::error_code error;
    restoreWritable(path_.bytes());
    // The error_code overload reports failure without throwing, which would end the program in a
    // destructor.
    std::filesystem::remove_all(path_.bytes(), error);
}

FilePath TempDir::operator/(std::string_view relative) const { return path_.appending(relative); }

FilePath TempDir::makeFolder(std::string_view relative) const {
    FilePath folder = *this / relative;
    std::filesystem::create_directories(std::filesystem::path(folder.bytes()));
    return folder;
}

FilePath TempDir::writeFile(std::string_view relative, std::string_view contents) const {
    FilePath file = *this / relative;
    makeParents(file);
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), "open " + file.bytes());
    std::size_t written = 0;
    // write may accept fewer bytes than asked, so each round resumes after those already written.
    // Empty contents skip the loop and leave an empty file.
    while (written < contents.size()) {
        ssize_t n = ::write(fd, contents.data() + written, contents.size() - written);
        if (n <= 0) {
            ::close(fd);
            throw std::system_error(errno, std::generic_category(), "write");
        }
        written += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return file;
}

FilePath TempDir::writeFile(std::string_view relative, std::size_t size, char fill) const {
    return writeFile(relative, std::string(size, fill));
}

FilePath TempDir::makeSymlink(std::string_view relative, const std::string& target) const {
    FilePath link = *this / relative;
    makeParents(link);
    // The target is stored as given, without a check that it exists, so dangling links can be
    // made. An existing item at the link's path makes this fail.
    if (::symlink(target.c_str(), link.c_str()) != 0) {
        throw std::system_error(errno, std::generic_category(), "symlink");
    }
    return link;
}

long long allocatedSize(const FilePath& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return 0;
    // Space on disk, not length: 5000 bytes stored in two 4096-byte blocks give 16 * 512 = 8192.
    return static_cast<long long>(info.st_blocks) * 512;
}

bool exists(const FilePath& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

std::string contents(const FilePath& path) {
    std::ifstream in(path.bytes(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace quillmere::testing
