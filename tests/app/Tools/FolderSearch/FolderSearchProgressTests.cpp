/*
 * Checks the progress row of a folder search, which shows either a spinner with the number of
 * folders found or a bar with the share already measured. The first argument of setProgress picks
 * the form, followed by the number found, the number measured and the fraction. A last test covers
 * the caption of the bar on its own.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>

#include "app/ScanProgressBar.h"
#include "app/Tools/FolderSearch/FolderSearchProgress.h"
#include "app/Widgets/Spinner.h"
#include "tests/app/support/AppTestEnvironment.h"

namespace quillmere {
namespace {

class FolderSearchProgressTest : public ::testing::Test {
protected:
    // Application state is shared by the tests of one process, so it is reset on both sides.
    void SetUp() override { testing::resetApplicationState(); }
    void TearDown() override { testing::resetApplicationState(); }
};

TEST_F(FolderSearchProgressTest, DiscoveryCountsWhatWasFoundWithTheToolsNoun) {
    FolderSearchProgress row(QStringLiteral("dépôts"));
    // Child widgets report themselves visible only once their window is shown, so the visibility
    // checks below need this call.
    row.show();
    EXPECT_TRUE(row.isDiscovering());
    EXPECT_EQ(row.discoveryText(), "Recherche… 0 dépôts trouvés") << "before anything is found";
    row.setProgress(true, 12, 0, 0);
    EXPECT_EQ(row.discoveryText(), "Recherche… 12 dépôts trouvés");
    EXPECT_TRUE(row.discoveryForm()->isVisible());
    EXPECT_TRUE(row.spinner()->isSpinning());
    EXPECT_FALSE(row.sizingForm()->isVisible());
    EXPECT_EQ(FolderSearchProgress::discoveryText(QStringLiteral("node_modules"), 3),
              "Recherche… 3 node_modules trouvés");
}

TEST_F(FolderSearchProgressTest, SizingShowsTheMeasuredShareCutTowardZero) {
    FolderSearchProgress row(QStringLiteral("dossiers"));
    row.show();
    struct Case {
        int64_t sized, found;
        QString status, percent;
    };
    for (const Case& c :
         {Case{1, 4, "Mesure des tailles… 1/4", "25 %"}, Case{2, 3, "Mesure des tailles… 2/3", "66 %"},
          Case{0, 0, "Mesure des tailles… 0/0", "0 %"}, Case{5, 5, "Mesure des tailles… 5/5", "100 %"}}) {
        // The fraction comes from the caller, who has to avoid dividing by zero when nothing was
        // found. 2 of 3 is 0.666…, shown as 66 % and not rounded up to 67 %.
        const double fraction = c.found < 1 ? 0.0 : double(c.sized) / double(c.found);
        row.setProgress(false, c.found, c.sized, fraction);
        EXPECT_FALSE(row.isDiscovering());
        EXPECT_EQ(row.sizingForm()->statusText(), c.status);
        EXPECT_EQ(row.sizingForm()->percentText(), c.percent);
    }
    EXPECT_TRUE(row.sizingForm()->isVisible());
    EXPECT_FALSE(row.discoveryForm()->isVisible());
    EXPECT_FALSE(row.spinner()->isSpinning()) << "the hidden spinner stops";
    // The last case measured 5 of 5, so the bar is full.
    EXPECT_EQ(row.sizingForm()->bar()->value(), row.sizingForm()->bar()->maximum());

    // A new search starts over in the discovery form.
    row.setProgress(true, 0, 0, 0);
    EXPECT_TRUE(row.discoveryForm()->isVisible());
    EXPECT_FALSE(row.sizingForm()->isVisible());
}

TEST_F(FolderSearchProgressTest, TheListingBarKeepsItsOwnCaption) {
    ScanProgressBar bar(0.5, 3, 6);
    EXPECT_EQ(bar.statusText(), "Analyse en cours… 3/6");
    bar.setCaption(QStringLiteral("Mesure des tailles…"));
    EXPECT_EQ(bar.statusText(), "Mesure des tailles… 3/6") << "the counts stay";
}

}  // namespace
}  // namespace quillmere
