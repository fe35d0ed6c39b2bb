/*
 * Tests the export of a list of entries to CSV, both through a button press and through the static
 * write behind it. A press hands a save request to the recording platform, and the test plays the
 * user by calling choose on that request with a target path. The outcome is then read from the
 * file's bytes and from the failed and written signals. Failures are real ones: a folder that does
 * not exist and a limit on file size set for the process.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <string>
#include <vector>

#include <QSignalSpy>
#include <QTest>

#include "app/ExportButton.h"
#include "core/CSVExport.h"
#include "tests/app/support/AppTestEnvironment.h"
#include "tests/app/support/RecordingPlatform.h"
#include "tests/support/TempDir.h"

namespace quillmere {
namespace {

using testing::contents;
using testing::exists;

// Each entry strains the export differently: a size beyond a signed 32-bit integer together with a
// date and an accent, a name whose comma and quotes need CSV quoting, and a name whose last byte
// is not valid UTF-8.
std::vector<Entry> sample() {
    using namespace std::chrono;
    return {Entry{FilePath("/home/u/Vidéos"), "Vidéos", 4000000000, true, Entry::Date(seconds(1714557600))},
            Entry{FilePath("/home/u/a,\"b\".txt"), "a,\"b\".txt", 12, false, std::nullopt},
            Entry{FilePath("/home/u/caf\xe9"), "caf\xe9", 1500, false, std::nullopt}};
}

// Files written from here on may not grow past `bytes`; writes beyond fail instead of killing the
// process. Put back on destruction.
class FileSizeLimit {
public:
    // The old limit is read first so that it can be restored. Going past RLIMIT_FSIZE raises
    // SIGXFSZ, which ends the process by default; with the signal ignored, the write returns an
    // error instead. Both settings apply to the whole process, so nothing else should write files
    // while this object lives.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        // Only the soft limit is lowered. The hard limit stays as it was, because an unprivileged
        // process could not raise it again afterwards.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit goes back before the signal handler, so that at no moment a low limit is paired
    // with a fatal signal.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

class ExportButtonTest : public ::testing::Test {
protected:
    void SetUp() override { testing::resetApplicationState(); }
    void TearDown() override { testing::resetApplicationState(); }
};

TEST_F(ExportButtonTest, AnEmptyListDisablesTheButton) {
    testing::ScopedRecordingPlatform platform;
    ExportButton button({}, QStringLiteral("espace-disque"));
    button.show();
    EXPECT_EQ(button.text(), "Exporter");
    EXPECT_EQ(button.toolTip(), "Exporter la liste au format CSV");
    EXPECT_FALSE(button.icon().isNull());
    EXPECT_FALSE(button.isEnabled());
    // A disabled button swallows the click, so no save request may reach the platform.
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_TRUE(platform->saves.empty());
    button.setEntries(sample());
    EXPECT_TRUE(button.isEnabled());
}

TEST_F(ExportButtonTest, WritesTheCsvBytesOfTheListHeldWhenPressed) {
    testing::ScopedRecordingPlatform platform;
    testing::TempDir folder;
    const FilePath target = folder.writeFile("old.csv", "an older export that must be replaced");
    ExportButton button(sample(), QStringLiteral("espace-disque"));
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_EQ(platform->saves.size(), 1u);
    const SaveRequest& request = platform->saves[0].request;
    EXPECT_EQ(request.title, "Exporter en CSV");
    EXPECT_EQ(request.fileName, "espace-disque.csv");
    EXPECT_EQ(request.defaultSuffix, "csv");
    ASSERT_EQ(request.nameFilters.size(), 1);
    EXPECT_TRUE(request.nameFilters[0].endsWith("(*.csv)"));

    button.setEntries({sample()[1]});  // the list changes while the panel is open
    // The list now holds one entry, but the file must contain the three that were there at the
    // press, so the button has to keep them until a target is chosen.
    platform->saves[0].choose(target);
    const std::vector<Entry> pressed = sample();
    const std::string expected = CSVExport::string(pressed);
    EXPECT_EQ(contents(target), expected);
    EXPECT_EQ(expected.rfind("Nom,Chemin,Taille (octets),Taille,Type,Modifié\n", 0), 0u);
    EXPECT_NE(contents(target).substr(0, 3), "\xef\xbb\xbf") << "no byte-order mark";
}

TEST_F(ExportButtonTest, AFailedWriteLeavesAnExistingFileIntact) {
    testing::TempDir folder;
    const std::string old = "Nom,Chemin\nprecious,/data/precious\n";
    const FilePath target = folder.writeFile("liste.csv", old);
    std::vector<Entry> big;
    for (int i = 0; i < 200; ++i)
        big.push_back(Entry{FilePath("/d/f" + std::to_string(i)), "f", i, false, {}});
    {
        // The header line takes 48 bytes and fits, but 200 rows do not, so writing fails partway.
        // The old text is only 35 bytes long and would be lost if the target were overwritten in
        // place. The inner scope lifts the limit before anything else is written.
        FileSizeLimit limit(64);  // the new text cannot be written whole
        EXPECT_FALSE(ExportButton::write(big, target));
    }
    EXPECT_EQ(contents(target), old);

    const FilePath missing = folder.path().appending("no such folder").appending("liste.csv");
    EXPECT_FALSE(ExportButton::write(big, missing));
    EXPECT_FALSE(exists(missing));
    // The same list and target succeed without the limit, so the limit alone caused the first
    // failure.
    EXPECT_TRUE(ExportButton::write(big, target));
    EXPECT_EQ(contents(target), CSVExport::string(big));
}

TEST_F(ExportButtonTest, AFailedWriteSaysWhyAndAPressReportsIt) {
    testing::TempDir folder;
    const FilePath missing = folder.path().appending("no such folder").appending("liste.csv");
    QString failure;
    EXPECT_FALSE(ExportButton::write(sample(), missing, &failure));
    EXPECT_EQ(failure,
              QStringLiteral("L'export CSV vers « liste.csv » a échoué : L'élément n'existe pas ou plus."));
    failure.clear();
    EXPECT_TRUE(ExportButton::write(sample(), folder.path().appending("liste.csv"), &failure));
    EXPECT_TRUE(failure.isEmpty());

    // Pressed: the outcome of each export is told.
    testing::ScopedRecordingPlatform platform;
    ExportButton button(sample(), QStringLiteral("espace-disque"));
    button.show();
    QSignalSpy failed(&button, &ExportButton::failed);
    QSignalSpy written(&button, &ExportButton::written);
    QTest::mouseClick(&button, Qt::LeftButton);
    // The signal count is checked right after choose, with no event loop in between, so the export
    // has to finish and report within that call.
    platform->saves.back().choose(missing);
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed[0][0].toString(),
              QStringLiteral("L'export CSV vers « liste.csv » a échoué : L'élément n'existe pas ou plus."));
    EXPECT_EQ(written.count(), 0);
    QTest::mouseClick(&button, Qt::LeftButton);
    platform->saves.back().choose(folder.path().appending("liste.csv"));
    EXPECT_EQ(failed.count(), 1);
    EXPECT_EQ(written.count(), 1);
}

}  // namespace
}  // namespace quillmere
