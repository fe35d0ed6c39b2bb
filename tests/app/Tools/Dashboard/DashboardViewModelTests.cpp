/*
 * Tests the two halves of the dashboard model: the volume figures, read from a fake table at
 * construction and at each refresh, and the breakdown of a folder, fed by scripted walks. For a
 * breakdown, a test calls analyze or handleImport, pushes snapshots into the latest walk and runs
 * the event loop until the model has taken them. The state goes from none to scanning to loaded,
 * back to none when stopped, or to error after a failed pick. Two tests also build a model without
 * a scripted source, which walks real folders under temp_.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <memory>

#include "app/Platform/Platform.h"
#include "app/RecentFolders.h"
#include "app/Tools/Dashboard/DashboardViewModel.h"
#include "tests/app/Tools/Dashboard/DashboardTestSupport.h"
#include "tests/app/support/ToolTestSupport.h"

namespace quillmere {
namespace {

using testing::deliverPending;
using testing::doneWith;
using testing::FakeVolumes;
using testing::processEventsUntil;
using testing::scanningAt;
using testing::ScriptedAnalyses;
using testing::summaryOf;
using testing::volume;
using State = DashboardViewModel::AnalysisState;

class DashboardViewModelTest : public testing::ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        volumes.volumes = {
            volume("Système", "/", 500'000'000'000, 120'000'000'000),
            volume("Sauvegardes", "/media/camille/Sauvegardes", 2'000'000'000'000, 1'500'000'000'000, false)};
        // A copy of the first volume, so later edits to the list leave the main volume as it is.
        volumes.main = volumes.volumes.front();
    }

    // Building the model already reads the list and the main volume, so each call adds one to both
    // read counts.
    std::unique_ptr<DashboardViewModel> makeModel() {
        auto model = std::make_unique<DashboardViewModel>(volumes.source());
        // Set before any analysis, because the paths used with this model are mostly made up and
        // must not be walked for real.
        model->setStreamSource(analyses.source());
        return model;
    }

    // The closures from source() hold a pointer to this object, so it has to outlive the model. As
    // a fixture member it does, since the models are locals of the tests.
    FakeVolumes volumes;
    ScriptedAnalyses analyses;
};

// Images hold 3000 bytes in 3 files and code 1000 in 10, so the summary totals 4000 bytes in 13
// files.
FolderSummary photosAndCode() { return summaryOf({{FileKind::image, 3000, 3}, {FileKind::code, 1000, 10}}); }

TEST_F(DashboardViewModelTest, ANewModelHasReadTheVolumesOnce) {
    auto model = makeModel();
    // No test code has called refresh(), so this single read comes from the constructor.
    EXPECT_EQ(volumes.volumeReads, 1);
    EXPECT_EQ(volumes.mainReads, 1);
    EXPECT_EQ(model->volumes(), volumes.volumes);
    EXPECT_EQ(model->mainVolume(), volumes.main);
    EXPECT_EQ(model->analysisState(), State::none());
    EXPECT_FALSE(model->summary());
    EXPECT_EQ(model->analysisScanned(), 0);
    EXPECT_TRUE(model->analyzedFolder().isEmpty());
}

TEST_F(DashboardViewModelTest, RefreshReadsTheListThenTheMainVolumeAndNotifiesBothEvenWhenUnchanged) {
    auto model = makeModel();
    // Attached after construction, so the first read is not counted by either spy.
    QSignalSpy volumesSpy(model.get(), &DashboardViewModel::volumesChanged);
    QSignalSpy mainSpy(model.get(), &DashboardViewModel::mainVolumeChanged);
    model->refresh();
    EXPECT_EQ(volumesSpy.count(), 1);
    EXPECT_EQ(mainSpy.count(), 1);
    // The first pair comes from the constructor, the second from refresh().
    EXPECT_EQ(volumes.readOrder, (std::vector<std::string>{"volumes", "main", "volumes", "main"}));

    // A volume mounted meanwhile shows after the next refresh; an unreadable home gives nothing,
    // which notifies too, also when it replaces nothing.
    volumes.volumes.push_back(volume("CLÉ USB", "/media/camille/CLE", 32'000'000'000, 30'000'000'000, false));
    volumes.main.reset();
    model->refresh();
    EXPECT_EQ(model->volumes().size(), 3u);
    EXPECT_FALSE(model->mainVolume());
    model->refresh();
    // Three refreshes since the spies were attached give three signals each, though the last one
    // found the same volumes again.
    EXPECT_EQ(volumesSpy.count(), 3);
    EXPECT_EQ(mainSpy.count(), 3);
}

TEST_F(DashboardViewModelTest, AnAnalysisCountsThenDeliversItsBreakdownWithTheLoadedState) {
    const FilePath folder = temp_.makeFolder("Photos de vacances");
    auto model = makeModel();
    QSignalSpy stateSpy(model.get(), &DashboardViewModel::analysisStateChanged);
    QSignalSpy summarySpy(model.get(), &DashboardViewModel::summaryChanged);
    QSignalSpy scannedSpy(model.get(), &DashboardViewModel::analysisScannedChanged);
    QSignalSpy folderSpy(model.get(), &DashboardViewModel::analyzedFolderChanged);

    // A pick with a folder starts the walk at once, just as a direct call to analyze() does.
    model->handleImport(FolderChoice{{folder}, std::nullopt});
    ASSERT_EQ(analyses.count(), 1u);
    EXPECT_EQ(std::get<0>(analyses.calls()[0].arguments), folder);
    EXPECT_EQ(model->analysisState(), State::scanning());
    // Just the last path component is kept as the folder's name.
    EXPECT_EQ(model->analyzedFolder(), "Photos de vacances");
    EXPECT_EQ(RecentFolders::shared().paths().front(), folder);
    EXPECT_EQ(summarySpy.count(), 1);  // none over none still notifies
    EXPECT_EQ(scannedSpy.count(), 0);  // 0 over 0 does not
    EXPECT_EQ(folderSpy.count(), 1);

    analyses.last().push(scanningAt(4096));
    processEventsUntil([&] { return model->analysisScanned() == 4096; });
    // The same count again: there is no new value to wait for, so deliverPending runs what is
    // queued, and the spy must stay at one signal.
    analyses.last().push(scanningAt(4096));
    deliverPending();
    EXPECT_EQ(scannedSpy.count(), 1);
    EXPECT_FALSE(model->summary());

    analyses.last().push(doneWith(photosAndCode(), 4096));
    analyses.last().finish();
    // The test waits for the state alone and reads the summary with no further delivery, so the
    // summary must be in place by the time the state says loaded.
    ASSERT_TRUE(processEventsUntil([&] { return model->analysisState() == State::loaded(); }));
    ASSERT_TRUE(model->summary());
    EXPECT_EQ(*model->summary(), photosAndCode());
    // One signal for scanning and one for loaded; the progress snapshots in between add none.
    EXPECT_EQ(stateSpy.count(), 2);

    // The same folder again: a new walk, the breakdown dropped at once.
    model->analyze(folder);
    EXPECT_EQ(analyses.count(), 2u);
    EXPECT_FALSE(model->summary());
    EXPECT_EQ(model->analysisScanned(), 0);
    // The name is the same as before, so analyzing the folder again does not notify.
    EXPECT_EQ(folderSpy.count(), 1);
}

TEST_F(DashboardViewModelTest, APickerErrorReplacesTheStateAndKeepsTheBreakdownAndFolder) {
    auto model = makeModel();
    model->analyze(FilePath("/home/camille/Projets"));
    analyses.last().push(doneWith(photosAndCode()));
    analyses.last().finish();
    ASSERT_TRUE(processEventsUntil([&] { return model->analysisState() == State::loaded(); }));

    QSignalSpy summarySpy(model.get(), &DashboardViewModel::summaryChanged);
    model->handleImport(FolderChoice{{}, QStringLiteral("Le dossier n'existe plus.")});
    // The picker's own text is kept and follows a fixed prefix.
    EXPECT_EQ(model->analysisState(), State::error("Sélection impossible : Le dossier n'existe plus."));
    EXPECT_TRUE(model->summary());
    EXPECT_EQ(model->analyzedFolder(), "Projets");
    EXPECT_EQ(summarySpy.count(), 0);
    // The failed pick starts no walk, so the count is still that of the first analysis.
    EXPECT_EQ(analyses.count(), 1u);
}

TEST_F(DashboardViewModelTest, APickWithoutAnyFolderChangesNothing) {
    auto model = makeModel();
    QSignalSpy stateSpy(model.get(), &DashboardViewModel::analysisStateChanged);
    QSignalSpy summarySpy(model.get(), &DashboardViewModel::summaryChanged);
    // Holds neither a folder nor an error, so there is nothing to analyze and nothing to report.
    model->handleImport(FolderChoice{});
    EXPECT_EQ(model->analysisState(), State::none());
    EXPECT_EQ(stateSpy.count(), 0);
    EXPECT_EQ(summarySpy.count(), 0);
    EXPECT_TRUE(analyses.count() == 0);
}

TEST_F(DashboardViewModelTest, ASecondAnalysisStopsTheFirstWhoseLaterSnapshotsNeverLand) {
    auto model = makeModel();
    model->analyze(FilePath("/home/camille/Musique"));
    analyses.last().push(scanningAt(4096));
    // Waiting for 4096 shows that the first walk really fed the model; without it, the zero
    // checked later would prove little.
    ASSERT_TRUE(processEventsUntil([&] { return model->analysisScanned() == 4096; }));
    model->analyze(FilePath("/home/camille/Vidéos"));
    EXPECT_TRUE(analyses[0].cancelled());  // the first walk was told to stop
    // push() returns false once the stream is cancelled, so the sender learns that its snapshot
    // was refused.
    EXPECT_FALSE(analyses[0].push(doneWith(photosAndCode(), 8192)));
    analyses[0].finish();
    deliverPending();
    EXPECT_EQ(model->analysisState(), State::scanning());
    // Neither 4096 nor 8192: the second analysis starts again from 0 and the late snapshot is not
    // applied.
    EXPECT_EQ(model->analysisScanned(), 0);
    EXPECT_FALSE(model->summary());
    EXPECT_EQ(model->analyzedFolder(), "Vidéos");

    const FolderSummary videos = summaryOf({{FileKind::video, 9000, 2}});
    // The second walk must still deliver normally after the first one was dropped.
    analyses.last().push(doneWith(videos));
    analyses.last().finish();
    ASSERT_TRUE(processEventsUntil([&] { return model->analysisState() == State::loaded(); }));
    EXPECT_EQ(*model->summary(), videos);
}

TEST_F(DashboardViewModelTest, StoppingBeforeTheEndGivesNoneEvenAfterAnEarlierBreakdown) {
    auto model = makeModel();
    model->analyze(FilePath("/home/camille/Documents"));
    analyses.last().push(doneWith(photosAndCode()));
    analyses.last().finish();
    ASSERT_TRUE(processEventsUntil([&] { return model->analysisState() == State::loaded(); }));

    model->analyze(FilePath("/home/camille/Téléchargements"));
    analyses.last().push(scanningAt(8192));
    ASSERT_TRUE(processEventsUntil([&] { return model->analysisScanned() == 8192; }));
    model->cancelAnalysis();
    // The earlier breakdown was dropped when this analysis began, so the model does not go back to
    // loaded.
    EXPECT_EQ(model->analysisState(), State::none());
    EXPECT_TRUE(analyses.last().cancelled());
    // Stopping leaves the count and the folder's name as they were; the count goes back to 0 when
    // another analysis starts.
    EXPECT_EQ(model->analysisScanned(), 8192);
    EXPECT_EQ(model->analyzedFolder(), "Téléchargements");
    // A stream that ends after the stop must not turn none into loaded.
    analyses.last().finish();
    deliverPending();
    EXPECT_EQ(model->analysisState(), State::none());
}

// Cancelling has an effect while scanning; the three calls below cover none, loaded and error.
TEST_F(DashboardViewModelTest, StoppingOutsideAnAnalysisDoesNothing) {
    auto model = makeModel();
    QSignalSpy stateSpy(model.get(), &DashboardViewModel::analysisStateChanged);
    model->cancelAnalysis();  // none
    model->analyze(FilePath("/home/camille/Documents"));
    analyses.last().push(doneWith(photosAndCode()));
    analyses.last().finish();
    ASSERT_TRUE(processEventsUntil([&] { return model->analysisState() == State::loaded(); }));
    model->cancelAnalysis();  // loaded
    EXPECT_EQ(model->analysisState(), State::loaded());
    model->handleImport(FolderChoice{{}, QStringLiteral("refus")});
    model->cancelAnalysis();  // error
    EXPECT_EQ(model->analysisState().kind(), State::Kind::error);
    EXPECT_EQ(stateSpy.count(), 3);  // scanning, loaded, error
    // Neither the failed pick nor the cancel after it removes the breakdown.
    EXPECT_TRUE(model->summary());
}

TEST_F(DashboardViewModelTest, AFolderWithoutFilesEndsLoadedWithAnEmptyBreakdown) {
    temp_.makeFolder("vide/sous-dossier/encore");
    // The link leads to a file outside the tree. Were it followed or counted as a file, the
    // breakdown would have a category.
    temp_.makeSymlink("vide/lien", "/etc/hostname");
    DashboardViewModel model(volumes.source());  // the core's own walk
    model.analyze(temp_ / "vide");
    ASSERT_TRUE(processEventsUntil([&] { return model.analysisState() == State::loaded(); }));
    ASSERT_TRUE(model.summary());
    EXPECT_TRUE(model.summary()->categories.empty());
    EXPECT_EQ(model.analyzedFolder(), "vide");
}

TEST_F(DashboardViewModelTest, FractionIsTheShareOfTheSummaryBytes) {
    auto model = makeModel();
    const CategorySize images{FileKind::image, 3000, 3};
    EXPECT_EQ(model->fraction(images), 0);  // no summary

    model->analyze(FilePath("/home/camille/a"));
    analyses.last().push(doneWith(photosAndCode()));
    analyses.last().finish();
    ASSERT_TRUE(processEventsUntil([&] { return model->summary().has_value(); }));
    // 3000 of 4000 bytes.
    EXPECT_DOUBLE_EQ(model->fraction(images), 0.75);
    EXPECT_DOUBLE_EQ(model->fraction({FileKind::code, 1000, 10}), 0.25);
    // The size is divided by the total with no cap and no check that the category belongs to the
    // summary: 8000 / 4000 = 2.
    EXPECT_DOUBLE_EQ(model->fraction({FileKind::video, 8000, 1}), 2.0);  // not one of its categories

    model->analyze(FilePath("/home/camille/b"));
    // Six files of 0 bytes give a total of 0. A plain floating-point division would be 0 / 0, not
    // a number, so the model must answer 0 here.
    analyses.last().push(doneWith(summaryOf({{FileKind::document, 0, 4}, {FileKind::other, 0, 2}})));
    analyses.last().finish();
    // The new analysis dropped the first summary at once, so the old one cannot satisfy this wait.
    ASSERT_TRUE(processEventsUntil([&] { return model->summary().has_value(); }));
    for (const CategorySize& category : model->summary()->categories) EXPECT_EQ(model->fraction(category), 0);
}

TEST_F(DashboardViewModelTest, AModelReleasedDuringAnAnalysisStopsItsWalk) {
    auto model = makeModel();
    model->analyze(FilePath("/home/camille/Projets"));
    analyses.last().push(scanningAt(4096));
    // Released straight after the push, without running the event loop, so the snapshot may still
    // be on its way to the model.
    model.reset();
    EXPECT_TRUE(analyses.last().cancelled());
    EXPECT_FALSE(analyses.last().push(doneWith(photosAndCode())));
    analyses.last().finish();
    deliverPending();  // nothing queued for the released model may run

    // The same with the core's walk over a real tree, under the sanitizers.
    for (int i = 0; i < 50; ++i)
        temp_.writeFile("arbre/" + std::to_string(i % 7) + "/f" + std::to_string(i) + ".txt", "x");
    auto real = std::make_unique<DashboardViewModel>(volumes.source());
    real->analyze(temp_ / "arbre");
    // No wait between the start and the release, so the walk over the 50 files may still be
    // running when its model goes.
    real.reset();
    deliverPending();
}

}  // namespace
}  // namespace quillmere
