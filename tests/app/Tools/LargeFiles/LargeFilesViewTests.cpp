/*
 * Drives the large-files screen through its widgets and checks what it shows, exports, deletes and
 * restores. Scans are scripted: a test answers the folder picker, pushes progress into the
 * scripted source, lets pending work run, then reads the view. The listed files usually exist in a
 * temporary folder, so deletions and undos are checked on disk as well as in the table. The
 * scripted source has to be in place before a folder is opened, and pushed progress has to be
 * delivered before the widgets are read.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "app/ContentView.h"
#include "app/EntryTable.h"
#include "app/ExportButton.h"
#include "app/ListTool/SelectionSet.h"
#include "app/Platform/DesktopPlatform.h"
#include "app/RecentFolders.h"
#include "app/ScanningView.h"
#include "app/SelectionBar.h"
#include "app/Settings.h"
#include "app/Shell/HeaderStrip.h"
#include "app/ToolWelcome.h"
#include "app/Tools/LargeFiles/LargeFilesTool.h"
#include "app/Tools/LargeFiles/LargeFilesView.h"
#include "app/Tools/LargeFiles/LargeFilesViewModel.h"
#include "app/Widgets/ContentUnavailableView.h"
#include "app/Widgets/ElidedLabel.h"
#include "app/Widgets/LinkButton.h"
#include "app/Widgets/ProminentButton.h"
#include "core/SizeFormatter.h"
#include "tests/app/support/FakeTools.h"
#include "tests/app/support/ToolTestSupport.h"
#include "tests/app/support/ToolViewTest.h"

namespace quillmere {
namespace {

using testing::click;
using testing::contents;
using testing::deliverPending;
using testing::exists;
using testing::findByName;
using testing::shown;
using Progress = FileScanner::ScanProgress;
using Scans = testing::ScriptedSource<Progress, const FilePath&, int64_t>;

// Expected sizes go through SizeFormatter itself, so a test pins which byte total is shown and
// stays valid if the units or separators change.
QString sizeText(int64_t bytes) { return QString::fromStdString(SizeFormatter::string(bytes)); }

// Adds a scripted scan and listed files to the shared view fixture. Tests reach widgets with
// part() by object name, so renaming a widget breaks them at run time, not at compile time.
class LargeFilesViewTest : public testing::ToolViewTest<LargeFilesViewModel, LargeFilesView> {
protected:
    // The base set-up comes first because model_ is used right after it. The source belongs to
    // this model only: a test that builds another one must set it again before scanning.
    void SetUp() override {
        ToolViewTest::SetUp();
        model_->setStreamSource(scans_.source());
    }

    // A file on disk under the root; its listed size is `size`.
    Entry file(const std::string& name, int64_t size) {
        // The content is a few bytes whatever `size` says: file("a", 3000) writes the 10 bytes
        // "bytes of a". Totals on screen therefore follow the listed size, not the disk.
        const FilePath path = temp_.writeFile("root/" + name, "bytes of " + name);
        return Entry{path, name, size, false, std::nullopt};
    }
    FilePath root() const { return temp_.path().appending("root"); }

    // Opens the root through the picker and lets the walk list `entries`; `finished` ends it.
    void walk(std::vector<Entry> entries, bool finished) {
        // The pick has to be answered before last() is used, since answering it is what starts the
        // scan that last() returns.
        click(part<QPushButton>("chooseFolderButton"));
        pickFolder(root());
        // The last field says whether the scan is still running, hence the negation. 42 is an
        // arbitrary count of examined files, unrelated to the number of entries.
        scans_.last().push(Progress{std::move(entries), 42, 42, !finished});
        if (finished) scans_.last().finish();
        // Runs the pending work so that callers can read the table and the bars as soon as walk()
        // returns.
        deliverPending();
    }

    // Records the scans the model starts: last() feeds the newest one, while count() and calls()
    // show how many began and with which arguments.
    Scans scans_;
};

// One view goes through idle, scanning, results, stopped and failed. Each stage starts from what
// the previous one left, so the blocks can't be reordered or run alone.
TEST_F(LargeFilesViewTest, ContentAndToolbarFollowTheState) {
    // No file() call comes before the pick here, so the folder has to be made explicitly.
    temp_.makeFolder("root");
    EXPECT_EQ(view().title(), QStringLiteral("Gros fichiers"));
    EXPECT_EQ(view().searchPrompt(), QStringLiteral("Filtrer par chemin"));
    EXPECT_EQ(view().currentContent(), part("welcome"));
    EXPECT_FALSE(view().isProgressVisible());
    EXPECT_FALSE(view().isSelectionBarVisible());
    EXPECT_FALSE(view().isStatusVisible());
    EXPECT_FALSE(shown(part("stopButton")));
    EXPECT_FALSE(shown(part("exportButton")));

    // Scanning, nothing found yet.
    click(part<QPushButton>("chooseFolderButton"));
    pickFolder(root());
    EXPECT_EQ(view().currentContent(), part("scanningView"));
    EXPECT_EQ(part<ScanningView>("scanningView")->message(), QStringLiteral("Recherche des gros fichiers…"));
    EXPECT_TRUE(view().isProgressVisible());
    // No progress has been pushed yet, so the count starts at 0 instead of the line staying blank.
    EXPECT_EQ(part<QLabel>("progressText")->text(), QStringLiteral("Analyse en cours… 0 fichiers examinés"));
    EXPECT_FALSE(part("chooseFolderButton")->isEnabled());
    EXPECT_TRUE(shown(part("stopButton")));
    EXPECT_EQ(part("stopButton")->toolTip(),
              QStringLiteral("Interrompre le scan (garde les résultats déjà trouvés)"));
    EXPECT_FALSE(shown(part("exportButton")));
    EXPECT_FALSE(shown(part("countLabel")));
    EXPECT_FALSE(view().isSelectionBarVisible());

    // Files found: the table and the selection bar.
    scans_.last().push(Progress{{file("a", 3000), file("b", 1000)}, 1204, 1204, true});
    deliverPending();
    EXPECT_EQ(view().currentContent(), part("entryTable"));
    EXPECT_EQ(part<EntryTable>("entryTable")->entries().size(), 2u);
    // Two entries are listed but 1204 files were examined: the text reports how far the walk has
    // gone, not how much it found.
    EXPECT_EQ(part<QLabel>("progressText")->text(),
              QStringLiteral("Analyse en cours… 1204 fichiers examinés"));
    EXPECT_TRUE(view().isSelectionBarVisible());
    // With nothing ticked the bar shows an instruction in place of a count.
    EXPECT_EQ(part<SelectionBar>("selectionBar")->text(), QStringLiteral("Cochez les éléments à supprimer"));

    // Stopped: the list stands, the export and the count appear.
    click(part<QPushButton>("stopButton"));
    // The source has not finished at this point; the click alone has to end the scanning state and
    // keep the two entries.
    EXPECT_FALSE(view().isProgressVisible());
    EXPECT_FALSE(shown(part("stopButton")));
    EXPECT_TRUE(part("chooseFolderButton")->isEnabled());
    EXPECT_TRUE(shown(part("exportButton")));
    // 3000 + 1000 gives the 4000 bytes expected beside the count.
    EXPECT_EQ(part<ElidedLabel>("countLabel")->text(), QStringLiteral("2 fichiers · ") + sizeText(4000));

    // A failed pick: the error screen, and the ticks go.
    view().selection().insert(model_->entries()[0].url);
    click(part<QPushButton>("chooseFolderButton"));
    // An empty folder with a message stands for a picker that failed, unlike a cancel, which gives
    // no answer at all.
    answerPicker(FolderChoice{{}, QStringLiteral("refusé")});
    EXPECT_EQ(view().currentContent(), view().errorView());
    EXPECT_EQ(view().errorView()->title(), QStringLiteral("Erreur"));
    EXPECT_EQ(view().errorView()->description(), QStringLiteral("Sélection impossible : refusé"));
    EXPECT_FALSE(shown(part("exportButton")));
    EXPECT_FALSE(shown(part("countLabel")));
    EXPECT_FALSE(view().isSelectionBarVisible());
    EXPECT_TRUE(view().selection().empty());
}

// Since a cancel brings no answer, a model that left idle on the click alone would have nothing to
// bring it back.
TEST_F(LargeFilesViewTest, CancellingThePickerChangesNothing) {
    click(part<QPushButton>("chooseFolderButton"));
    ASSERT_EQ(platform_->folderRequests.size(), 1u);
    platform_->folderRequests.clear();  // the desktop's picker never answers a cancel
    deliverPending();
    EXPECT_EQ(model_->state(), ToolState::idle());
    EXPECT_EQ(view().currentContent(), part("welcome"));
}

TEST_F(LargeFilesViewTest, TheCountPickerOffersTheFourCountsAndShowsNoChoiceForAnotherStoredOne) {
    auto* picker = part<QComboBox>("limitPicker");
    ASSERT_EQ(picker->count(), 4);
    EXPECT_EQ(picker->itemText(0), QStringLiteral("Top 50"));
    EXPECT_EQ(picker->itemText(3), QStringLiteral("Top 500"));
    EXPECT_EQ(picker->currentText(), QStringLiteral("Top 100"));
    EXPECT_EQ(picker->toolTip(), QStringLiteral("Nombre de fichiers les plus gros à afficher"));
    EXPECT_EQ(picker->accessibleName(), QStringLiteral("Nombre"));

    // Qt emits activated only when a user picks an item, so the test emits it by hand. Index 2 is
    // the third item, and the choice must reach both the model and the stored setting.
    emit picker->activated(2);
    deliverPending();
    EXPECT_EQ(model_->limit(), 250);
    EXPECT_EQ(Settings::largeFilesLimit(), 250);

    Settings::setLargeFilesLimit(7);
    // The view goes before the model it displays is replaced. The new model starts from the stored
    // 7, which matches none of the four items, so the picker has index -1.
    view_.reset();
    model_ = std::make_unique<LargeFilesViewModel>();
    EXPECT_EQ(part<QComboBox>("limitPicker")->currentIndex(), -1);
}

TEST_F(LargeFilesViewTest, TheFilterHidesTicksFromTheBarButNotFromTheCountAndTheExportTakesWhatIsShown) {
    const Entry photo = file("clip-a.mkv", 3000), film = file("other.bin", 2000),
                note = file("clip-b.mkv", 1000);
    walk({photo, film, note}, true);
    // All three are ticked before the filter is set, which leaves one tick on a row that is about
    // to be hidden.
    for (const Entry& entry : {photo, film, note}) view().selection().insert(entry.url);
    view().setSearchText(QStringLiteral("CLIP"));  // hides other.bin
    deliverPending();
    // The upper-case text still matches the lower-case clip-a.mkv and clip-b.mkv, so matching
    // ignores case.
    EXPECT_EQ(model_->searchText(), QStringLiteral("CLIP"));
    EXPECT_EQ(part<EntryTable>("entryTable")->entries(), (std::vector<Entry>{photo, note}));
    // The bar counts all 3 ticks but sums only the shown ones, 3000 + 1000 = 4000. The count label
    // ignores the filter: 3 files, 6000 bytes.
    EXPECT_EQ(part<SelectionBar>("selectionBar")->text(), SelectionBar::countText(3, 4000));
    EXPECT_EQ(part<ElidedLabel>("countLabel")->text(), QStringLiteral("3 fichiers · ") + sizeText(6000));

    // Sorted by name on screen, exported in the model's order.
    emit part<EntryTable>("entryTable")->horizontalHeader()->sectionClicked(EntryTable::nameColumn);
    click(part<QPushButton>("exportButton"));
    ASSERT_EQ(platform_->saves.size(), 1u);
    EXPECT_EQ(platform_->saves[0].request.fileName, QStringLiteral("gros-fichiers.csv"));
    const FilePath exported = temp_.path().appending("out.csv");
    const FilePath expected = temp_.path().appending("expected.csv");
    saveTo(exported);
    // The reference file comes from the same writer, so the comparison checks which rows were
    // exported and in what order, not the CSV format.
    ASSERT_TRUE(ExportButton::write(std::vector<Entry>{photo, note}, expected));
    EXPECT_EQ(contents(exported), contents(expected));

    // Deleting takes the two shown ticks only.
    click(part<SelectionBar>("selectionBar")->trashButton());
    confirm(DeleteConfirmation::Choice::permanently);
    EXPECT_FALSE(exists(photo.url));
    EXPECT_FALSE(exists(note.url));
    EXPECT_TRUE(exists(film.url));
    // The hidden tick on other.bin is cleared too, although its file was not deleted.
    EXPECT_TRUE(view().selection().empty());

    // "Tout sélectionner" ticks only what the filter shows.
    view().setSearchText(QString());
    deliverPending();
    view().setSearchText(QStringLiteral("other"));
    deliverPending();
    click(part<SelectionBar>("selectionBar")->selectAllButton());
    EXPECT_EQ(view().selection().size(), 1u);
}

TEST_F(LargeFilesViewTest, AFailedExportShowsBeforeTheLastDeletionsMessageAndKeepsItsUndo) {
    const Entry big = file("big.bin", 3000), small = file("small.bin", 1000);
    walk({big, small}, true);
    view().selection().insert(small.url);
    deliverPending();
    click(part<SelectionBar>("selectionBar")->trashButton());
    confirm(DeleteConfirmation::Choice::trash);
    ASSERT_TRUE(model_->statusMessage());
    // Kept for later, because the banner is expected to repeat this text after the export error.
    const QString deletion = *model_->statusMessage();

    click(part<QPushButton>("exportButton"));
    // The folder "gone" is never created, so writing the file fails.
    saveTo(temp_.path().appending("gone").appending("liste.csv"));
    deliverPending();
    EXPECT_EQ(view().statusBanner()->message(),
              QStringLiteral("L'export CSV vers « liste.csv » a échoué : L'élément n'existe pas ou plus. ") +
                  deletion);
    EXPECT_TRUE(view().statusBanner()->offersUndo());

    // The next outcome of a deletion replaces it.
    testing::clickBannerUndo(&view());
    // After the undo the banner holds the model's message alone, without the export error in
    // front.
    EXPECT_EQ(view().statusBanner()->message(), *model_->statusMessage());
    EXPECT_TRUE(exists(small.url));
}

// With no file manager on the bus and no handler for folders, a reveal says so in the banner.
TEST_F(LargeFilesViewTest, ARevealNothingCouldShowIsToldInTheBanner) {
    const Entry big = file("big.bin", 3000);
    walk({big}, true);
    std::vector<QUrl> tried;
    // A QDBusConnection built from a name that was never connected is a disconnected one, so the
    // reveal falls back to the lambda, which records the URL and reports failure.
    auto previous = Platform::install(std::make_unique<DesktopPlatform>(
        QDBusConnection(QStringLiteral("quillmere-no-bus")), [&](const QUrl& url) {
            tried.push_back(url);
            return false;
        }));
    auto* table = part<EntryTable>("entryTable");
    // Item views take mouse events on their viewport, and visualRect() gives viewport coordinates,
    // so the double click must go there and not to the table.
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {},
                       table->visualRect(table->model()->index(0, EntryTable::nameColumn)).center());
    // Restored before the assertions: a failing ASSERT leaves the test at once, and the installed
    // lambda refers to the local `tried`.
    Platform::install(std::move(previous));
    deliverPending();
    ASSERT_EQ(tried.size(), 1u) << "the parent folder was tried first";
    EXPECT_EQ(
        view().statusBanner()->message(),
        QStringLiteral("Impossible d'afficher « big.bin » : aucun gestionnaire de fichiers n'a répondu."));
}

TEST_F(LargeFilesViewTest, TicksAllHiddenByTheFilterStillOpenTheDialogWhichThenDeletesNothing) {
    const Entry a = file("a.bin", 3000), b = file("b.bin", 2000);
    walk({a, b}, true);
    view().selection().insert(a.url);
    view().setSearchText(QStringLiteral("b.bin"));
    deliverPending();
    auto* bar = part<SelectionBar>("selectionBar");
    // One tick is counted, but its row is hidden, so it adds 0 bytes.
    EXPECT_EQ(bar->text(), SelectionBar::countText(1, 0));
    click(bar->trashButton());
    ASSERT_EQ(platform_->confirmations.size(), 1u);
    // The pending deletion is built from the shown ticks, here none, so its message equals that of
    // an empty list.
    EXPECT_EQ(DeleteConfirmation::message(*view().confirmation().pending()),
              DeleteConfirmation::message(PendingDeletion::many({})));
    confirm(DeleteConfirmation::Choice::trash);
    EXPECT_TRUE(exists(a.url));
    EXPECT_TRUE(exists(b.url));
    // Nothing was deleted, so no outcome is announced, yet confirming still clears the hidden
    // tick.
    EXPECT_FALSE(view().isStatusVisible());
    EXPECT_TRUE(view().selection().empty());
}

TEST_F(LargeFilesViewTest, TrashThenUndoFromTheBannerBringsTheFilesBack) {
    const Entry a = file("a.bin", 3000), b = file("b.bin", 2000);
    walk({a, b}, true);
    view().selection().insert(a.url);
    deliverPending();
    EXPECT_EQ(part<SelectionBar>("selectionBar")->text(), SelectionBar::countText(1, 3000));
    click(part<SelectionBar>("selectionBar")->trashButton());
    ASSERT_EQ(platform_->confirmations.size(), 1u);
    EXPECT_EQ(platform_->confirmations[0].request.title, QStringLiteral("Comment supprimer ?"));
    confirm(DeleteConfirmation::Choice::trash);

    EXPECT_FALSE(exists(a.url));
    EXPECT_TRUE(view().isStatusVisible());
    EXPECT_EQ(view().statusBanner()->message(),
              QStringLiteral("1 élément(s) · ") + sizeText(3000) + QStringLiteral(" mis à la corbeille."));
    EXPECT_TRUE(view().statusBanner()->offersUndo());
    EXPECT_EQ(part<EntryTable>("entryTable")->entries(), (std::vector<Entry>{b}));

    testing::clickBannerUndo(&view());
    EXPECT_TRUE(exists(a.url));
    // The restored file returns to its place ahead of the smaller one, not to the end of the list.
    EXPECT_EQ(part<EntryTable>("entryTable")->entries(), (std::vector<Entry>{a, b}));
    EXPECT_EQ(view().statusBanner()->message(),
              QStringLiteral("Suppression annulée · 1 élément(s) restauré(s)."));
    // The undo is spent once used; the banner stays to report the restoration.
    EXPECT_FALSE(view().statusBanner()->offersUndo());

    // A permanent deletion of a row offers no undo.
    model_->deleteSelected({b.url}, true);
    deliverPending();
    EXPECT_TRUE(view().isStatusVisible());
    EXPECT_FALSE(view().statusBanner()->offersUndo());
}

TEST_F(LargeFilesViewTest, ARecentFolderOpensAtOnce) {
    RecentFolders::shared().add(root());
    auto* welcome = part<ToolWelcome>("welcome");
    ASSERT_FALSE(welcome->recentRows().empty());
    // The recent list gives back the standardized path, so the expectation standardizes root()
    // too.
    EXPECT_EQ(welcome->recentRows()[0]->folder(), root().standardized());
    click(welcome->recentRows()[0]);
    // The click starts a scan without going through the picker. The assertion also guards the
    // access to calls()[0] below.
    ASSERT_EQ(scans_.count(), 1u);
    EXPECT_EQ(std::get<0>(scans_.calls()[0].arguments), root().standardized());
    EXPECT_EQ(view().currentContent(), part("scanningView"));
}

TEST_F(LargeFilesViewTest, SwitchingToolsKeepsTheResultsAndDropsTheTicks) {
    ContentView content(
        {testing::fakeTool(QStringLiteral("other"), QStringLiteral("Autre"), QStringLiteral("doc")),
         LargeFilesTool::descriptor});
    // ContentView has its own model in its store, separate from the fixture's model_, so the
    // scripted source must be set on that one.
    content.store().largeFiles.setStreamSource(scans_.source());
    content.resize(900, 600);
    content.show();
    content.setSelectedToolId(QStringLiteral("large-files"));
    deliverPending();
    const Entry a = file("a", 10);
    // Opened directly on the stored model, since the picker plays no part in what is tested here.
    content.store().largeFiles.open(root());
    scans_.last().push(Progress{{a}, 1, 1, false});
    scans_.last().finish();
    deliverPending();
    auto* first = qobject_cast<LargeFilesView*>(content.detailView());
    ASSERT_NE(first, nullptr);
    first->selection().insert(a.url);
    first->setSearchText(QStringLiteral("a"));

    content.setSelectedToolId(QStringLiteral("other"));
    content.setSelectedToolId(QStringLiteral("large-files"));
    deliverPending();
    // Fetched again instead of reusing `first`, which may not outlive the switch. The entries and
    // the filter text come back with the stored model, while the ticks start empty.
    auto* again = qobject_cast<LargeFilesView*>(content.detailView());
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->selection().empty());
    EXPECT_EQ(again->searchText(), QStringLiteral("a"));
    EXPECT_EQ(findByName<EntryTable>(again, QStringLiteral("entryTable"))->entries(),
              (std::vector<Entry>{a}));
    EXPECT_EQ(content.detailHeader()->title(), QStringLiteral("Gros fichiers"));
}

}  // namespace
}  // namespace quillmere
