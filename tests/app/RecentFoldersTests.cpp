/*
 * Exercises the recent folders list both in memory and in the JSON file behind it. Tests add paths
 * to a RecentFolders, or plant a raw value through Settings first, and then compare the live list,
 * the stored array and a freshly constructed instance. Application state is reset around each
 * test, because they all share the one "recentFolders" key.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QStandardPaths>

#include "app/RecentFolders.h"
#include "app/Settings.h"
#include "tests/app/support/AppTestEnvironment.h"

namespace quillmere {
namespace {

// Flattens the paths to raw bytes, so that order and spelling can be compared in one expectation
// and non-UTF-8 names lose nothing.
std::vector<std::string> bytesOf(const RecentFolders& recents) {
    std::vector<std::string> result;
    for (const FilePath& path : recents.paths()) result.push_back(path.bytes());
    return result;
}

// Parses the file itself instead of asking Settings, so the result shows what has reached the
// disk. An unreadable file or a missing key yields a value that equals no array, which makes the
// comparison fail.
QJsonValue storedList() {
    QFile file(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
               "/Quillmere/Quillmere.json");
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object().value("recentFolders");
}

class RecentFoldersTest : public ::testing::Test {
protected:
    void SetUp() override { testing::resetApplicationState(); }
    void TearDown() override { testing::resetApplicationState(); }
};

TEST_F(RecentFoldersTest, NewestFirstOnceEachWrittenOnEveryAdd) {
    RecentFolders recents;
    QSignalSpy changed(&recents, &RecentFolders::pathsChanged);
    recents.add(FilePath("/a"));
    recents.add(FilePath("/b"));
    recents.add(FilePath("/c"));
    EXPECT_EQ(bytesOf(recents), (std::vector<std::string>{"/c", "/b", "/a"}));
    EXPECT_EQ(changed.count(), 3);

    // Adding a known path moves it to the front without duplicating it: /c, /b, /a becomes /b, /c,
    // /a. The order changed, so the signal fires a fourth time.
    recents.add(FilePath("/b"));
    EXPECT_EQ(bytesOf(recents), (std::vector<std::string>{"/b", "/c", "/a"}));
    EXPECT_EQ(changed.count(), 4);

    // Already first: nobody is told, but the list is written again.
    Settings::write("recentFolders", QStringList{"/stale"});
    // The planted "/stale" would still be in the file if this add skipped the write. The full list
    // coming back also shows that add works from the list in memory and does not reread the file.
    recents.add(FilePath("/b"));
    EXPECT_EQ(changed.count(), 4);
    EXPECT_EQ(storedList(), QJsonArray({"/b", "/c", "/a"}));
    EXPECT_EQ(bytesOf(RecentFolders()), (std::vector<std::string>{"/b", "/c", "/a"}))
        << "read back as stored";
}

TEST_F(RecentFoldersTest, StandardizesAndKeepsEight) {
    RecentFolders recents;
    recents.add(FilePath("/x/y/../z/"));
    // The first path is already reduced to /x/z, with the ".." resolved and the trailing slash
    // gone, so this add finds a duplicate.
    recents.add(FilePath("/x/z"));
    EXPECT_EQ(bytesOf(recents), (std::vector<std::string>{"/x/z"}));

    // With /x/z already present, nine more make ten entries; the two oldest, /x/z and /f1, fall
    // off the end.
    for (int i = 1; i <= 9; ++i) recents.add(FilePath("/f" + std::to_string(i)));
    EXPECT_EQ(bytesOf(recents),
              (std::vector<std::string>{"/f9", "/f8", "/f7", "/f6", "/f5", "/f4", "/f3", "/f2"}));
}

TEST_F(RecentFoldersTest, StoredListIsUsedAsItStandsUntilTheNextAdd) {
    QStringList ten;
    for (int i = 0; i < 10; ++i) ten << QString("/gone/%1").arg(i);
    Settings::write("recentFolders", ten);
    RecentFolders recents;
    EXPECT_EQ(recents.paths().size(), 10u) << "neither cut nor checked for existence";
    // The limit is applied on add, not on load. Eleven entries are cut to eight: /new followed by
    // /gone/0 to /gone/6.
    recents.add(FilePath("/new"));
    EXPECT_EQ(recents.paths().size(), 8u);
    EXPECT_EQ(recents.paths().front(), FilePath("/new"));
    EXPECT_EQ(recents.paths().back(), FilePath("/gone/6"));
}

TEST_F(RecentFoldersTest, AnythingButAnArrayOfTextsStartsEmpty) {
    // One number among the texts is enough to discard the whole list; the valid "/a" beside it is
    // not salvaged.
    const QVariant wrong[] = {QVariantList{QString("/a"), 3}, QString("/a"), 7, true};
    for (const QVariant& value : wrong) {
        Settings::write("recentFolders", value);
        RecentFolders recents;
        EXPECT_TRUE(recents.paths().empty()) << value.typeName();
        recents.add(FilePath("/a"));
        EXPECT_EQ(storedList(), QJsonArray({"/a"})) << "the next add overwrites it";
    }
}

TEST_F(RecentFoldersTest, PathsThatAreNotUtf8RoundTrip) {
    // A lone 0xE9 followed by a slash is not valid UTF-8, and 0xFF and 0xFE never occur in it, so
    // a JSON text cannot hold this path directly. It is stored as a percent-encoded file URL,
    // while the valid "café" path stays plain text.
    const FilePath odd("/data/caf\xe9/\xff\xfe");
    RecentFolders recents;
    recents.add(odd);
    recents.add(FilePath("/data/ordinary café"));
    EXPECT_EQ(storedList(), QJsonArray({"/data/ordinary café", "file:///data/caf%E9/%FF%FE"}));
    RecentFolders reread;
    ASSERT_EQ(reread.paths().size(), 2u);
    EXPECT_EQ(reread.paths()[1], odd);
    // The literal "%41" must survive the round trip; decoding a plain path as if it were
    // percent-encoded would turn it into "A".
    EXPECT_EQ(RecentFolders::decode(RecentFolders::encode(FilePath("/a b/%41"))), FilePath("/a b/%41"));
}

TEST_F(RecentFoldersTest, SharedInstanceIsOneForTheProcess) {
    EXPECT_EQ(&RecentFolders::shared(), &RecentFolders::shared());
}

}  // namespace
}  // namespace quillmere
