#include "core/FileDigest.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "core/FileDescriptor.h"
#include "core/FileTime.h"

namespace quillmere::FileDigest {

namespace {

constexpr int64_t chunkBytes = 1048576;
constexpr uint64_t pageBytes = 4096;
constexpr int openFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

const EVP_MD* sha256() {
    static const EVP_MD* const md = [] {
        // No exit handler: scans still hashing on their threads when the process ends must not
        // find OpenSSL torn down under them.
        OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
        const EVP_MD* fetched = EVP_MD_fetch(nullptr, "SHA256", nullptr);  // kept for good
        return fetched ? fetched : EVP_sha256();
    }();
    return md;
}

// Room for one chunk, page-aligned. Data read at a file offset is placed at the same position
// within a page as it has in the file: the kernel's copy out of the page cache runs several times
// slower when source and destination are aligned differently.
class ChunkBuffer {
public:
    ChunkBuffer() = default;
    ~ChunkBuffer() { std::free(data_); }
    ChunkBuffer(const ChunkBuffer&) = delete;
    ChunkBuffer& operator=(const ChunkBuffer&) = delete;

    // Nothing when no memory is to be had.
    unsigned char* forOffset(int64_t offset) {
        if (!data_)
            data_ = static_cast<unsigned char*>(std::aligned_alloc(pageBytes, chunkBytes + pageBytes));
        if (!data_) return nullptr;
        return data_ + (static_cast<uint64_t>(offset) & (pageBytes - 1));
    }

private:
    unsigned char* data_ = nullptr;
};

// One hashing context and one read buffer per thread, reused for every digest it takes.
struct Hasher {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    ChunkBuffer buffer;

    Hasher() = default;
    ~Hasher() { EVP_MD_CTX_free(context); }
    Hasher(const Hasher&) = delete;
    Hasher& operator=(const Hasher&) = delete;

    bool start() { return context && EVP_DigestInit_ex2(context, sha256(), nullptr) == 1; }
    bool feed(const unsigned char* data, int64_t length) {
        return EVP_DigestUpdate(context, data, static_cast<std::size_t>(length)) == 1;
    }
    std::optional<Digest> finish() {
        unsigned char bytes[EVP_MAX_MD_SIZE];
        unsigned length = 0;
        if (EVP_DigestFinal_ex(context, bytes, &length) != 1 || length != Digest().size())
            return std::nullopt;
        Digest digest;
        std::copy(bytes, bytes + length, digest.begin());
        return digest;
    }
};

Hasher& threadHasher() {
    thread_local Hasher hasher;
    return hasher;
}

// Whether the open file is still the regular file the scan saw, of the same size and not written
// to since.
bool isSame(int fd, const Identity& identity) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_dev != identity.device ||
        st.st_ino != identity.inode || static_cast<int64_t>(st.st_size) != identity.size) {
        return false;
    }
    if (!identity.modified) return true;
    return FileTime::fromTimespec(st.st_mtim) == *identity.modified;
}

// The file the scan saw, open for reading; nothing when it cannot be opened or is no longer that
// regular file of that size and time (replaced, grown, shrunk, rewritten, swapped for a FIFO or a
// link).
std::optional<FileDescriptor> openSame(const FilePath& path, const Identity& identity) {
    FileDescriptor fd(::open(path.c_str(), openFlags));
    if (!fd.valid() || !isSame(fd.get(), identity)) return std::nullopt;
    return fd;
}

// Reads exactly `length` bytes at `offset`; false on an error or an early end of the file.
bool readExactly(int fd, unsigned char* into, int64_t length, int64_t offset) {
    while (length > 0) {
        const ssize_t n = ::pread(fd, into, static_cast<std::size_t>(length), offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        into += n;
        length -= n;
        offset += n;
    }
    return true;
}

// True when nothing follows `size` bytes: the file has not grown since the scan.
bool endsAt(int fd, int64_t size) {
    unsigned char byte;
    for (;;) {
        const ssize_t n = ::pread(fd, &byte, 1, size);
        if (n < 0 && errno == EINTR) continue;
        return n == 0;
    }
}

}  // namespace

std::optional<Digest> ofRange(const FilePath& path, const Identity& identity, int64_t offset,
                              int64_t length) {
    if (length < 1 || length > chunkBytes || offset < 0 || offset + length > identity.size)
        return std::nullopt;
    auto fd = openSame(path, identity);
    if (!fd) return std::nullopt;
    Hasher& hasher = threadHasher();
    unsigned char* data = hasher.buffer.forOffset(offset);
    if (!data || !readExactly(fd->get(), data, length, offset)) return std::nullopt;
    if (!isSame(fd->get(), identity)) return std::nullopt;  // written to while it was read
    if (!hasher.start() || !hasher.feed(data, length)) return std::nullopt;
    return hasher.finish();
}

std::optional<Digest> ofFile(const FilePath& path, const Identity& identity,
                             const std::function<bool()>& stopRequested) {
    auto fd = openSame(path, identity);
    if (!fd) return std::nullopt;
    ::posix_fadvise(fd->get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    Hasher& hasher = threadHasher();
    if (!hasher.start()) return std::nullopt;
    const int64_t size = identity.size;
    unsigned char* data = hasher.buffer.forOffset(0);
    if (!data) return std::nullopt;
    bool read = true;
    for (int64_t offset = 0; read && offset < size; offset += chunkBytes) {
        if (offset > 0 && stopRequested && stopRequested()) return std::nullopt;
        const int64_t length = std::min(chunkBytes, size - offset);
        read = readExactly(fd->get(), data, length, offset) && hasher.feed(data, length);
    }
    if (!read || !endsAt(fd->get(), size) || !isSame(fd->get(), identity)) return std::nullopt;
    return hasher.finish();
}

std::string hex(const Digest& digest) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text(2 * digest.size(), '0');
    for (std::size_t i = 0; i < digest.size(); ++i) {
        text[2 * i] = digits[digest[i] >> 4];
        text[2 * i + 1] = digits[digest[i] & 0xf];
    }
    return text;
}

}  // namespace quillmere::FileDigest
