/*
 * Checks path handling that works on the bytes of the text alone. Normalising, splitting and
 * joining are tested on paths that need not exist, and the last test separates the raw bytes,
 * which decide equality, from the display text, where invalid bytes are replaced.
 */
#include <gtest/gtest.h>

#include "core/FilePath.h"

using quillmere::FilePath;

TEST(FilePath, StandardizedIsLexical) {
    // Climbing above the root stays at the root: "/../a" gives "/a". The \xff row shows that bytes
    // outside UTF-8 pass through unchanged.
    const std::pair<std::string, std::string> cases[] = {
        {"/", "/"},        {"//", "/"},        {"/a/b/", "/a/b"},
        {"/a//b", "/a/b"}, {"/a/./b", "/a/b"}, {"/a/b/../c", "/a/c"},
        {"/../a", "/a"},   {"/a/..", "/"},     {"/a/b/\xff/", "/a/b/\xff"},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(FilePath(input).standardized().bytes(), expected) << input;
    }
}

TEST(FilePath, ComponentsNamesAndParents) {
    FilePath path("/home/user/archive.tar.gz");
    EXPECT_EQ(path.lastComponent(), "archive.tar.gz");
    EXPECT_EQ(path.extension(), "gz");
    EXPECT_EQ(path.parent().bytes(), "/home/user");
    EXPECT_EQ(FilePath("/home").parent().bytes(), "/");
    // The root is its own parent, so a loop that walks up must stop on that and not wait for an
    // empty path.
    EXPECT_EQ(FilePath("/").parent().bytes(), "/");
    EXPECT_EQ(FilePath("/").lastComponent(), "/");
    EXPECT_EQ(FilePath("/a/b/").lastComponent(), "b");
    EXPECT_EQ(path.components(), (std::vector<std::string>{"/", "home", "user", "archive.tar.gz"}));
    EXPECT_EQ(FilePath("/a").appending("b").bytes(), "/a/b");
    EXPECT_EQ(FilePath("/").appending("b").bytes(), "/b");
}

TEST(FilePath, ExtensionRules) {
    const std::pair<std::string, std::string> cases[] = {
        {"/x/.bashrc", ""}, {"/x/name", ""}, {"/x/name.", ""}, {"/x/a.JPG", "JPG"}, {"/x/.a.b", "b"},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(FilePath(input).extension(), expected) << input;
}

TEST(FilePath, RawBytesAreTheIdentityAndDisplayIsValidUtf8) {
    FilePath latin1("/tmp/caf\xe9");
    FilePath utf8("/tmp/caf\xc3\xa9");
    EXPECT_NE(latin1, utf8);
    EXPECT_NE(std::hash<FilePath>{}(latin1), std::hash<FilePath>{}(utf8));
    EXPECT_EQ(latin1.display(), "/tmp/caf\xEF\xBF\xBD");
    EXPECT_EQ(utf8.display(), "/tmp/caf\xc3\xa9");
    // Overlong forms and surrogates are not valid UTF-8.
    EXPECT_EQ(quillmere::validUtf8("\xc0\xaf"), "\xEF\xBF\xBD\xEF\xBF\xBD");
    // One replacement character stands for each bad byte, so this three-byte surrogate gives
    // three.
    EXPECT_EQ(quillmere::validUtf8("\xed\xa0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(quillmere::validUtf8("\xf0\x9f\x98\x80"), "\xf0\x9f\x98\x80");
}
