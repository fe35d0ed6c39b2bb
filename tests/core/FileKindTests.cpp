/*
 * Checks how a file kind is named, parsed and derived from an extension or an entry. The first
 * tests pin the list of kinds and the exact raw values; the next ones feed extensions in several
 * cases and encodings to the lookup, and then whole entries, where the directory flag wins over
 * the path. The last test makes lookups from several threads at once, which matters if the lookup
 * table is built on first use.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <latch>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "core/Entry.h"
#include "core/FileKind.h"

using quillmere::Entry;
using quillmere::FileKind;
using quillmere::FilePath;

namespace {

// The default name carries no extension, so a kind found for such an entry can only have come from
// its path or its directory flag.
Entry file(std::string path, bool isDirectory = false, std::string name = "shown name") {
    return Entry{FilePath(std::move(path)), std::move(name), 0, isDirectory, std::nullopt};
}

}  // namespace

TEST(FileKind, CasesInOrderWithRawValuesAndSymbols) {
    struct Case {
        FileKind kind;
        std::string_view rawValue, symbolName;
    };
    // The order of the rows is part of the check, since row i is compared with element i of
    // allCases(). A new kind needs a row at the same position.
    const Case expected[] = {
        {FileKind::folder, "folder", "folder.fill"},
        {FileKind::image, "image", "photo"},
        {FileKind::video, "video", "film"},
        {FileKind::audio, "audio", "music.note"},
        {FileKind::archive, "archive", "archivebox"},
        {FileKind::code, "code", "chevron.left.forwardslash.chevron.right"},
        {FileKind::document, "document", "doc.text"},
        {FileKind::spreadsheet, "spreadsheet", "tablecells"},
        {FileKind::data, "data", "cylinder.split.1x2"},
        {FileKind::diskImage, "diskImage", "opticaldiscdrive"},
        {FileKind::other, "other", "doc"},
    };
    const auto all = FileKind::allCases();
    // Has to be a fatal assertion: the loop below indexes expected with positions of all, and
    // would read past its end if all were longer.
    ASSERT_EQ(all.size(), std::size(expected));
    std::unordered_set<FileKind> distinct;
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i], expected[i].kind) << i;
        EXPECT_EQ(all[i].rawValue(), expected[i].rawValue) << i;
        EXPECT_EQ(all[i].symbolName(), expected[i].symbolName) << i;
        EXPECT_EQ(FileKind::fromRawValue(expected[i].rawValue), expected[i].kind) << i;
        distinct.insert(all[i]);
    }
    // The set drops duplicates, so equal sizes show that no two kinds compare equal.
    EXPECT_EQ(distinct.size(), all.size());
    EXPECT_EQ(FileKind(), FileKind::other);
}

TEST(FileKind, RawValueMustMatchExactly) {
    // Parsing neither trims nor folds case, unlike the extension lookup: "diskimage" is refused
    // although "diskImage" is a raw value. "doc" is an extension and a symbol name, but not a raw
    // value.
    for (std::string_view text : {"", "DiskImage", "diskimage", "Folder", " folder", "folder ", "doc"}) {
        EXPECT_EQ(FileKind::fromRawValue(text), std::nullopt) << text;
    }
}

TEST(FileKind, ExtensionTableHoldsTheNinetyTwoExtensions) {
    const std::map<FileKind::Case, std::vector<std::string>> table = {
        {FileKind::image,
         {"jpg", "jpeg", "png", "gif", "heic", "heif", "webp", "bmp", "tiff", "tif", "svg", "ico"}},
        {FileKind::video, {"mp4", "mov", "avi", "mkv", "webm", "m4v", "wmv", "flv"}},
        {FileKind::audio, {"mp3", "wav", "aac", "flac", "m4a", "ogg", "aiff"}},
        {FileKind::archive, {"zip", "tar", "gz", "tgz", "bz2", "7z", "rar", "xz", "zst"}},
        {FileKind::code, {"swift", "js",   "mjs",  "cjs",  "ts",   "tsx", "jsx",  "py",  "rb",   "go",
                          "rs",    "java", "kt",   "c",    "cpp",  "cc",  "h",    "hpp", "cs",   "php",
                          "html",  "css",  "scss", "json", "yaml", "yml", "toml", "sh",  "bash", "zsh"}},
        {FileKind::document, {"pdf", "doc", "docx", "txt", "md", "rtf", "pages", "key", "odt"}},
        {FileKind::spreadsheet, {"xls", "xlsx", "csv", "tsv", "numbers"}},
        {FileKind::data, {"sql", "db", "sqlite", "sqlite3", "log", "dat", "bin", "parquet"}},
        {FileKind::diskImage, {"dmg", "iso", "pkg", "img"}},
    };
    // Shared by every kind, so an extension listed twice fails the insert even when the two places
    // are under different kinds.
    std::set<std::string> seen;
    for (const auto& [kind, extensions] : table) {
        for (const std::string& extension : extensions) {
            EXPECT_TRUE(seen.insert(extension).second) << extension;
            EXPECT_EQ(FileKind::of(extension), kind) << extension;
            std::string upper = extension;
            // The inner cast keeps the argument in the range toupper accepts; a negative char
            // would be undefined behaviour. "mp4" becomes "MP4", its digit unchanged.
            for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            EXPECT_EQ(FileKind::of(upper), kind) << upper;
        }
    }
    // The rows add up as 12 + 8 + 7 + 9 + 30 + 9 + 5 + 8 + 4 = 92. Adding an extension means
    // changing its row and this number together.
    EXPECT_EQ(seen.size(), 92u);
}

TEST(FileKind, ExtensionLookupLowerCasesAndNeverGivesFolder) {
    // Two rows depend on how their literal is written. The one with a NUL passes its length, 4,
    // because a view made from the bare literal would end at "jp". The first KELVIN SIGN row is
    // split in two literals because "E" is a hex digit and would otherwise be read as part of the
    // escape before it.
    const std::pair<std::string_view, FileKind::Case> cases[] = {
        {"HEIC", FileKind::image},
        {"SQLite3", FileKind::data},
        {"MKV", FileKind::video},
        {"Pdf", FileKind::document},
        {"", FileKind::other},
        {"folder", FileKind::other},
        {"xyz", FileKind::other},
        {"jpgx", FileKind::other},
        {"jp", FileKind::other},
        {"parquets", FileKind::other},
        {"tar.gz", FileKind::other},  // an extension never holds a dot
        {std::string_view("jp\0g", 4), FileKind::other},
        // U+212A KELVIN SIGN lower-cases to an ASCII "k".
        {"\xE2\x84\xAA"
         "EY",
         FileKind::document},
        {"M\xE2\x84\xAAV", FileKind::video},
        // Other non-ASCII letters lower-case to non-ASCII text, which no key equals.
        {"\xC4\xB0SO", FileKind::other},                            // U+0130 capital I with dot above
        {"\xEF\xBC\xAA\xEF\xBC\xB0\xEF\xBC\xA7", FileKind::other},  // fullwidth JPG
        {"\xCE\x9C\xCE\xA1\x34", FileKind::other},                  // Greek MP4 look-alike
        {"\xD0\xA0\xD0\x9D\xD0\x93", FileKind::other},              // Cyrillic
        {"caf\xC3\xA9", FileKind::other},
        // Bytes that are not UTF-8 at all.
        {"\xFF", FileKind::other},
        {"jp\xE9", FileKind::other},
        {"\xE2\x84", FileKind::other},  // truncated KELVIN SIGN
        {"\xE2\x84\xAA\xE2\x84\xAA\xE2\x84\xAA\xE2\x84\xAA\xE2\x84\xAA\xE2\x84\xAA\xE2\x84\xAA\xE2\x84\xAA",
         FileKind::other},
    };
    for (const auto& [extension, kind] : cases) EXPECT_EQ(FileKind::of(extension), kind) << extension;
}

TEST(FileKind, KindOfEntryReadsOnlyTheUrlAndTheDirectoryFlag) {
    // The extension is what follows the last dot, so "archive.tar.gz" is looked up as "gz". A
    // leading dot alone starts no extension: ".bashrc" gives other, while ".config.toml" gives
    // code through "toml". The last two rows carry a misleading name to show that it is ignored.
    const std::pair<Entry, FileKind::Case> cases[] = {
        {file("/x/picture.png", true), FileKind::folder},
        {file("/x/bundle.zip", true), FileKind::folder},
        {file("/x/Makefile", true), FileKind::folder},
        {file("/x/Photo.JPG"), FileKind::image},
        {file("/x/archive.tar.gz"), FileKind::archive},
        {file("/x/Makefile"), FileKind::other},
        {file("/x/README"), FileKind::other},
        {file("/x/name."), FileKind::other},
        {file("/x/.bashrc"), FileKind::other},
        {file("/x/.config.toml"), FileKind::code},
        {file("/x/Movie.MKV"), FileKind::video},
        {file("/x/IMG_0001.HEIC"), FileKind::image},
        {file("/x/store.SQLite3"), FileKind::data},
        {file("/x/caf\xE9.jpg"), FileKind::image},
        {file("/x/notes.txt", false, "picture.png"), FileKind::document},
        {file("/x/picture", false, "picture.png"), FileKind::other},
    };
    for (const auto& [entry, kind] : cases) EXPECT_EQ(FileKind::of(entry), kind) << entry.url.bytes();
}

TEST(FileKind, FirstLookupsFromManyThreadsAgree) {
    constexpr int threadCount = 8;
    std::latch start(threadCount);
    std::vector<FileKind> results(threadCount);
    std::vector<std::thread> threads;
    for (int i = 0; i < threadCount; ++i) {
        threads.emplace_back([&, i] {
            // Holds each thread until all eight have arrived, so that the lookups start as close
            // together as possible.
            start.arrive_and_wait();
            // Each thread writes its own element of a vector that is already full size, so no lock
            // is needed. Odd threads look up "PNG" and even ones "parquet", which mixes two kinds
            // and both letter cases.
            results[i] = FileKind::of(i % 2 ? "PNG" : "parquet");
        });
    }
    // The joins must come before the results are read, as they make the threads' writes visible
    // here.
    for (auto& thread : threads) thread.join();
    for (int i = 0; i < threadCount; ++i) EXPECT_EQ(results[i], i % 2 ? FileKind::image : FileKind::data);
}
