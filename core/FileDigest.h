#pragma once

// FileDigest: SHA-256 digests of a file's content (or of a range of it) for the duplicate search,
// through OpenSSL EVP with one context and one read buffer per thread, reading with pread.
//
// A digest is only taken of the file a scan saw: the path is opened without following a link and
// without blocking (O_NOFOLLOW|O_NONBLOCK, so a FIFO or device put in its place never hangs the
// caller), and it must still be a regular file with the device, inode, size and modification time
// the scan read, before and after the reading. Otherwise, or when any read fails or comes up
// short, there is no digest.

#include <sys/types.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/FilePath.h"

namespace quillmere::FileDigest {

using Digest = std::array<unsigned char, 32>;

// What a scan read of the file; a digest is taken only while it still holds.
struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    int64_t size = 0;
    // st_mtim; a file rewritten in place keeps its inode and size, not this. Checked when known.
    std::optional<std::chrono::system_clock::time_point> modified;
};

// The bytes [offset, offset + length) of the file, length at least 1 and within the size.
std::optional<Digest> ofRange(const FilePath& path, const Identity& identity, int64_t offset, int64_t length);

// The whole file, read in chunks of 1 MiB from start to end (with sequential read-ahead advised);
// the file must end exactly at the size the scan read. `stopRequested`, when given, is asked
// before every chunk but the first, so that a search stopped during the digest of a huge file
// ends within a chunk; a stop leaves no digest.
std::optional<Digest> ofFile(const FilePath& path, const Identity& identity,
                             const std::function<bool()>& stopRequested = {});

// 64 lower-case hexadecimal digits.
std::string hex(const Digest& digest);

}  // namespace quillmere::FileDigest
