#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <sys/stat.h>

#include <string>

#include "core/FileDigest.h"
#include "core/FileTime.h"
#include "tests/support/TempDir.h"

using namespace quillmere;
using quillmere::testing::TempDir;

namespace {

FileDigest::Identity identityOf(const FilePath& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0);
    return FileDigest::Identity{st.st_dev, st.st_ino, static_cast<int64_t>(st.st_size),
                                FileTime::fromTimespec(st.st_mtim)};
}

FileDigest::Digest sha256(const std::string& bytes) {
    FileDigest::Digest digest{};
    unsigned length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr);
    return digest;
}

}  // namespace

TEST(FileDigest, AWholeFileDigestAsksBetweenItsChunksWhetherToStop) {
    TempDir temp;
    std::string bytes(8 * 1048576 + 10, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 4096);
    const FilePath file = temp.writeFile("big.bin", bytes);
    const FileDigest::Identity identity = identityOf(file);

    // Nine chunks: asked before each of the eight after the first, never stopped.
    int asked = 0;
    EXPECT_EQ(FileDigest::ofFile(file, identity, [&] { return ++asked, false; }), sha256(bytes));
    EXPECT_EQ(asked, 8);

    // A stop asked for after the third chunk: nothing more is read and there is no digest.
    asked = 0;
    EXPECT_EQ(FileDigest::ofFile(file, identity, [&] { return ++asked == 3; }), std::nullopt);
    EXPECT_EQ(asked, 3);

    EXPECT_EQ(FileDigest::ofFile(file, identity), sha256(bytes));
}
