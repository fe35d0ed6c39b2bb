/*
 * Drives the duplicates tool's view through its own widgets and checks what the user gets: texts,
 * enabled buttons, rows, ticks, the banner and the files left on disk. The fixture gives the model
 * a stream source held by the test, so a test opens a folder or changes the minimum size, then
 * feeds progress and ends the search with groups of its choice. Made-up paths are enough for texts
 * and counts; tests that delete write real files first. Folder choices, deletions and exports wait
 * for an answer from the test, and deliverPending runs queued updates before the view is read.
 */
#include <gtest/gtest.h>

#include <QAccessible>

#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/ExportButton.h"
#include "app/ListTool/SelectionSet.h"
#include "app/SelectionBar.h"
#include "app/Settings.h"
#include "app/StatusBanner.h"
#include "app/Style/DisplayText.h"
#include "app/ToolRegistry.h"
#include "app/ToolWelcome.h"
#include "app/Tools/Duplicates/DuplicateGroupList.h"
#include "app/Tools/Duplicates/DuplicateGroupListModel.h"
#include "app/Tools/Duplicates/DuplicatesTool.h"
#include "app/Tools/Duplicates/DuplicatesView.h"
#include "app/Tools/Duplicates/DuplicatesViewModel.h"
#include "app/Widgets/ContentUnavailableView.h"
#include "app/Widgets/ElidedLabel.h"
#include "app/Widgets/LinkButton.h"
#include "app/Widgets/ProminentButton.h"
#include "core/SizeFormatter.h"
#include "tests/app/Tools/Duplicates/DuplicatesTestSupport.h"
#include "tests/app/support/HeldDeletions.h"
#include "tests/app/support/ToolTestSupport.h"
#include "tests/app/support/ToolViewTest.h"

namespace quillmere {
namespace {

using testing::click;
using testing::deliverPending;
using testing::exists;
using testing::findByName;
using testing::shown;
using Phase = DuplicateFinder::DuplicateProgress::Phase;

// Adds to the shared view fixture a search the test controls and short cuts for the steps the
// tests repeat: writing copies, running a search to its end, ticking a box with the mouse.
class DuplicatesViewTest : public testing::ToolViewTest<DuplicatesViewModel, DuplicatesView> {
protected:
    // The base set-up comes first because model_ is used right after it. The source has to be in
    // place before a folder is opened, or send and finish would have no search to drive.
    void SetUp() override {
        ToolViewTest::SetUp();
        model_->setStreamSource(searches_.source());
    }

    SelectionBar* bar() { return part<SelectionBar>("selectionBar"); }
    // Group headers and copies share one flat run of rows. A filter or a new search rebuilds them,
    // so row numbers are looked up by path each time instead of being kept.
    DuplicateGroupListModel* rows() { return view().groupList()->groupModel(); }

    // Copies of one content on disk, as the search saw them.
    DuplicateGroup copies(const std::string& id, const std::vector<std::string>& names, std::size_t size) {
        // The first letter of the id is also the fill byte of the files: copies of one group are
        // alike, and two groups differ in content when their ids start with different letters. The
        // root/ prefix puts the files in the folder that search() opens.
        std::vector<std::string> paths;
        for (const std::string& name : names)
            paths.push_back(temp_.writeFile("root/" + name, size, id[0]).bytes());
        return testing::groupOnDisk(id, paths);
    }

    // Picks the root and lets its search end with `groups`.
    void search(std::vector<DuplicateGroup> groups, bool truncated = false) {
        // The click only asks for a folder and pickFolder answers it. The search this starts stays
        // open until finish hands over the groups, so a test that needs the scanning state does
        // these steps itself.
        click(part<QPushButton>("chooseFolderButton"));
        pickFolder(temp_.path().appending("root"));
        testing::finish(searches_, std::move(groups), truncated, 1234);
    }

    // A tick by hand on one copy's box.
    void tick(const FilePath& url) {
        // The copy needs a row: one hidden by the filter has no valid index. A failed ASSERT
        // leaves this helper only, and the calling test goes on with the copy unticked.
        const QModelIndex index = rows()->index(rows()->rowOf(url));
        ASSERT_TRUE(index.isValid());
        DuplicateGroupList* list = view().groupList();
        // In a long list the row may lie outside the viewport, where a click on its box would
        // miss, so it is scrolled into view before its rectangle is asked for.
        list->scrollTo(index);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->checkboxRect(index).center());
        deliverPending();
    }

    // Each search the model starts is counted here, and send and finish act through it, so a test
    // that starts a second search can end that one too.
    testing::Searches searches_;
};

// One view goes through every state in turn. Each state is reached from the one before, so the
// order of the steps matters.
TEST_F(DuplicatesViewTest, WhatEachStateShows) {
    temp_.makeFolder("root");
    EXPECT_EQ(DuplicatesTool::descriptor.id, QStringLiteral("duplicates"));
    EXPECT_EQ(DuplicatesTool::descriptor.name, QStringLiteral("Doublons"));
    EXPECT_EQ(DuplicatesTool::descriptor.icon, QStringLiteral("doc.on.doc"));
    const auto& tools = ToolRegistry::all();
    const auto largeFiles = std::find_if(tools.begin(), tools.end(),
                                         [](const ToolDescriptor& tool) { return tool.id == "large-files"; });
    ASSERT_NE(largeFiles, tools.end());
    // Guards the read of the next descriptor: were large-files the last tool, dereferencing the
    // iterator after it would be undefined.
    ASSERT_NE(largeFiles + 1, tools.end());
    EXPECT_EQ((largeFiles + 1)->id, QStringLiteral("duplicates"));  // right after Large files
    EXPECT_EQ(view().title(), QStringLiteral("Doublons"));
    EXPECT_EQ(view().searchPrompt(), QStringLiteral("Filtrer par chemin"));

    // What differs between states. The count label has no field because it must show exactly when
    // the export button does, and the size picker has none because it stays visible and enabled
    // throughout.
    struct Row {
        const char* state;
        bool chooseEnabled, stopShown, exportShown, barShown;
        const char* content;
    };
    // The trace adds the state's name to a failure message; without it a failing line would not
    // tell which of the five calls it came from.
    const auto check = [&](const Row& row) {
        SCOPED_TRACE(row.state);
        deliverPending();
        EXPECT_EQ(part<QPushButton>("chooseFolderButton")->isEnabled(), row.chooseEnabled);
        EXPECT_EQ(shown(part("stopButton")), row.stopShown);
        EXPECT_EQ(shown(part("exportButton")), row.exportShown);
        EXPECT_EQ(shown(part("countLabel")), row.exportShown);
        EXPECT_EQ(view().isSelectionBarVisible(), row.barShown);
        EXPECT_TRUE(shown(part("minimumSizePicker")));
        EXPECT_TRUE(part("minimumSizePicker")->isEnabled());
        EXPECT_EQ(view().currentContent()->objectName(), QString::fromLatin1(row.content));
    };

    check({"idle", true, false, false, false, "welcome"});
    click(part<QPushButton>("chooseFolderButton"));
    pickFolder(temp_.path().appending("root"));
    check({"scanning", false, true, false, false, "progressDisplay"});
    testing::finish(searches_, {testing::group("g", {"/r/a", "/r/b"}, 2000000)});
    check({"loaded with groups", true, false, true, true, "duplicateGroups"});
    // One of the two copies has to stay, so 2,000,000 bytes can be recovered, written 2 Mo in
    // decimal units. The text keeps its plural for a single group.
    EXPECT_EQ(part<ElidedLabel>("countLabel")->text(), QStringLiteral("1 groupes · 2 Mo récupérables"));
    // Emits the picker's signal as a user's choice would. The view searches the same folder again
    // with the threshold at that index, without asking for a folder, and the empty result below
    // names that threshold.
    part<QComboBox>("minimumSizePicker")->activated(1);
    testing::finish(searches_, {});
    check({"loaded without groups", true, false, false, false, "noDuplicateView"});
    EXPECT_EQ(part<ContentUnavailableView>("noDuplicateView")->title(), QStringLiteral("Aucun doublon"));
    EXPECT_EQ(part<ContentUnavailableView>("noDuplicateView")->description(),
              QStringLiteral("Aucun fichier en double d'au moins 10,5 Mo dans ce dossier. Baissez le seuil "
                             "« Taille mini » pour inclure les fichiers plus petits."));
    click(part<QPushButton>("chooseFolderButton"));
    // A choice with no folder and no failure text still ends in the error view, and the folder
    // button stays enabled so that the user can try again.
    answerPicker(FolderChoice{{}, std::nullopt});
    check({"error", true, false, false, false, "errorView"});
}

TEST_F(DuplicatesViewTest, TheSearchShowsItsProgressAndItsLimitWarning) {
    temp_.makeFolder("root");
    click(part<QPushButton>("chooseFolderButton"));
    pickFolder(temp_.path().appending("root"));
    // The same label serves both phases, so it is fetched once and read again after each event.
    const auto* text = part<QLabel>("progressText");
    EXPECT_EQ(text->text(), QStringLiteral("Parcours… 0 fichiers"));
    EXPECT_EQ(part<QLabel>("progressHint")->text(), QStringLiteral("Vous pouvez interrompre à tout moment."));
    testing::send(searches_, {4096, {}, Phase::scanning, false});
    EXPECT_EQ(text->text(), QStringLiteral("Parcours… 4096 fichiers"));
    // The hashing phase replaces the whole text: a count of 5000 is sent, but no number is shown
    // any more.
    testing::send(searches_, {5000, {}, Phase::hashing, false});
    EXPECT_EQ(text->text(), QStringLiteral("Comparaison des fichiers candidats…"));
    EXPECT_FALSE(view().isNoticeVisible());

    // The last argument marks the result as truncated. The search still ends as usual, with the
    // notice on top.
    testing::finish(searches_, {testing::group("g", {"/r/a", "/r/b"}, 5)}, true);
    EXPECT_TRUE(view().isNoticeVisible());
    EXPECT_EQ(
        part<ElidedLabel>("warningText")->text(),
        QStringLiteral("Recherche limitée (dossier très volumineux). Ciblez un sous-dossier ou augmentez le "
                       "seuil de taille pour des résultats complets."));
    // The next search starts without it; stopping it before its end goes back to the welcome.
    part<QComboBox>("minimumSizePicker")->activated(2);
    deliverPending();
    EXPECT_FALSE(view().isNoticeVisible());
    // The group found by the earlier search is not brought back by the stop, which is why the
    // count label stays hidden too.
    click(part<QPushButton>("stopButton"));
    EXPECT_EQ(view().currentContent(), part("welcome"));
    EXPECT_FALSE(shown(part("stopButton")));
    EXPECT_FALSE(shown(part("countLabel")));
}

TEST_F(DuplicatesViewTest, GroupHeadersAndTheSelectionBarTexts) {
    search({testing::group("three", {"/r/a", "/r/b", "/r/c"}, 2000000),
            testing::group("two", {"/r/d", "/r/e"}, 2000000)});
    // One header per group, followed by its copies: 2 headers, then 3 and 2 copies. The first
    // group takes rows 0 to 3, so the second header is at row 4.
    EXPECT_EQ(rows()->rowCount(), 2 + 3 + 2);
    const QModelIndex three = rows()->index(0);
    EXPECT_EQ(three.data().toString(), QStringLiteral("3 copies · 2 Mo chacune"));
    // One copy is kept out of the sum: (3 - 1) × 2 Mo gives 4 Mo here, and (2 - 1) × 2 Mo gives 2
    // Mo for the other group.
    EXPECT_EQ(three.data(DuplicateGroupListModel::WastedTextRole).toString(),
              QStringLiteral("4 Mo récupérables"));
    const QModelIndex two = rows()->index(4);
    EXPECT_EQ(two.data().toString(), QStringLiteral("2 copies · 2 Mo chacune"));
    EXPECT_EQ(two.data(DuplicateGroupListModel::WastedTextRole).toString(),
              QStringLiteral("2 Mo récupérables"));
    EXPECT_EQ(rows()->index(1).data().toString(), QStringLiteral("/r/a"));

    EXPECT_EQ(bar()->text(), QStringLiteral("Cochez les copies à supprimer"));
    EXPECT_EQ(bar()->selectAllButton()->text(), QStringLiteral("Cocher les doublons (garder 1 par groupe)"));
    EXPECT_FALSE(bar()->trashButton()->isEnabled());
    // These paths exist nowhere on disk: ticks and their total rest on the listed entries, so no
    // file is needed until a deletion runs.
    tick(FilePath("/r/b"));
    EXPECT_EQ(bar()->text(), QStringLiteral("1 sélectionné · 2 Mo"));
    EXPECT_EQ(bar()->clearButton()->text(), QStringLiteral("Tout décocher"));
    tick(FilePath("/r/d"));
    EXPECT_EQ(bar()->text(), QStringLiteral("2 sélectionnés · 4 Mo"));
    EXPECT_TRUE(bar()->trashButton()->isEnabled());
    click(bar()->clearButton());
    EXPECT_TRUE(view().selection().empty());
}

TEST_F(DuplicatesViewTest, ATickRedrawsItsOwnRowAndRebuildsNothing) {
    // 200 groups of two copies make 600 rows with the headers. The group's number is part of its
    // path, which gives the filter further down a count that can be worked out.
    std::vector<DuplicateGroup> many;
    for (int g = 0; g < 200; ++g) {
        const std::string dir = "/r/" + std::to_string(g) + "/";
        many.push_back(testing::group(std::to_string(g), {dir + "a", dir + "b"}, 10));
    }
    search(many);
    // The spies are attached after the search has ended, so the reset that filled the list is not
    // counted.
    QSignalSpy resets(rows(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(rows(), &QAbstractItemModel::dataChanged);
    tick(FilePath("/r/0/b"));
    // The next line reads the first signal, hence the ASSERT. Its top and bottom index must name
    // the same row, which shows that neither the header nor the other copies are redrawn.
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes[0][0].toModelIndex().row(), changes[0][1].toModelIndex().row());
    EXPECT_EQ(resets.count(), 0);
    // The filter rebuilds the rows; the ticks survive it.
    view().setSearchText(QStringLiteral("/r/1"));
    deliverPending();
    EXPECT_EQ(resets.count(), 1);
    // The filter text has no closing slash, so it matches the start of longer numbers too: 1 + 10
    // + 100 groups. Group 0 is not among them, yet its tick is still there on the next line.
    EXPECT_EQ(rows()->groups().size(), 111u);  // 1, 10…19, 100…199
    EXPECT_TRUE(view().selection().contains(FilePath("/r/0/b")));
}

TEST_F(DuplicatesViewTest, KeepOnePerGroupTicksShownGroupsAndHiddenTicksCountAndGo) {
    const DuplicateGroup photos = copies("photos", {"Photos/a.jpg", "backup/a.jpg"}, 1000);
    const DuplicateGroup films = copies("films", {"Films/b.mkv", "Films/c.mkv", "old/b.mkv"}, 3000);
    search({films, photos});

    // "garder 1 par groupe" ticks in the groups shown only.
    view().setSearchText(QStringLiteral("films"));
    deliverPending();
    click(bar()->selectAllButton());
    // The first copy of the group is the one kept. The match ignores case, and one matching copy
    // brings in its whole group: old/b.mkv does not hold the filter text itself but is shown and
    // ticked with the others.
    EXPECT_EQ(view().selection().paths(), (SelectionSet::Paths{films.entries[1].url, films.entries[2].url}));

    // Ticked, then hidden: still counted and part of the deletion.
    view().setSearchText(QString());
    deliverPending();
    // The filter had to be cleared first, since tick needs a row to click on. The two film ticks
    // stay in place, and this makes three.
    tick(photos.entries[0].url);
    view().setSearchText(QStringLiteral("nothing matches"));
    deliverPending();
    EXPECT_EQ(rows()->rowCount(), 0);
    EXPECT_TRUE(view().isSelectionBarVisible());
    // The films count 3000 bytes each and the photo 1000, so 7000 bytes are shown as 7 Ko although
    // the list has no row left.
    EXPECT_EQ(bar()->text(), QStringLiteral("3 sélectionnés · 7 Ko"));
    click(bar()->trashButton());
    // Nothing is deleted by the click itself: it files a request for confirmation, and the files
    // go once confirm answers it.
    ASSERT_EQ(platform_->confirmations.size(), 1u);
    EXPECT_TRUE(platform_->confirmations[0].request.message.startsWith(QStringLiteral("3 éléments · 7 Ko")));
    confirm(DeleteConfirmation::Choice::trash);
    EXPECT_TRUE(exists(films.entries[0].url));
    EXPECT_FALSE(exists(films.entries[1].url));
    EXPECT_FALSE(exists(films.entries[2].url));
    EXPECT_FALSE(exists(photos.entries[0].url));
    EXPECT_TRUE(exists(photos.entries[1].url));
    EXPECT_TRUE(view().selection().empty());
    // Each group is down to one file, which is no duplicate any more, so both leave the model and
    // not just the deleted entries.
    EXPECT_TRUE(model_->groups().empty());

    // "Annuler" brings every copy back, and then the banner has no link.
    testing::clickBannerUndo(&view());
    EXPECT_EQ(view().statusBanner()->message(), QStringLiteral("Suppression annulée."));
    EXPECT_FALSE(view().statusBanner()->offersUndo());
    for (const DuplicateGroup& group : {films, photos}) {
        for (const Entry& copy : group.entries) EXPECT_TRUE(exists(copy.url));
    }
}

TEST_F(DuplicatesViewTest, TicksCarriedOverFromAnEarlierListNeverTakeAWholeGroup) {
    // First list: "garder 1" ticks the second copy of each group.
    const DuplicateGroup first = copies("x", {"a", "b"}, 500);
    const DuplicateGroup second = copies("y", {"c", "d"}, 500);
    // The order of the copies matters here: a and c come first in their groups and are kept, which
    // leaves b and d ticked for the next search.
    search({first, second});
    click(bar()->selectAllButton());
    const FilePath b = first.entries[1].url;
    const FilePath d = second.entries[1].url;
    // The files change outside; a new search finds b and d alike, both ticked from before.
    temp_.writeFile("root/d", 500, 'x');
    // b was filled with x, the first letter of its group's id. Writing 500 bytes of x into d makes
    // the two files alike, so they can form a group of their own.
    const DuplicateGroup regrouped = testing::groupOnDisk("bd", {b.bytes(), d.bytes()});
    part<QComboBox>("minimumSizePicker")->activated(1);
    testing::finish(searches_, {regrouped});
    // The new search keeps both ticks, and the bar counts them in full: 2 × 500 bytes make 1 Ko.
    // The copy to spare is chosen later, when the deletion runs.
    EXPECT_EQ(bar()->text(), QStringLiteral("2 sélectionnés · 1 Ko"));
    click(bar()->trashButton());
    confirm(DeleteConfirmation::Choice::trash);
    // Ticks that all come from an earlier list may not empty a group, so its first copy is spared
    // and the message counts one file of 500 bytes, not two.
    EXPECT_TRUE(exists(b));
    EXPECT_FALSE(exists(d));
    EXPECT_EQ(model_->statusMessage(), QStringLiteral("1 élément(s) · 500 o mis à la corbeille."));

    // Ticked by hand on the list shown, every copy may go.
    testing::clickBannerUndo(&view());
    // These clicks need rows and turn a tick over, so they rely on the undo having put the group
    // back in the list and on the deletion having cleared the ticks, that of the spared copy
    // included.
    tick(b);
    tick(d);
    click(bar()->trashButton());
    confirm(DeleteConfirmation::Choice::trash);
    // The same two files as before, but nothing is spared: the rule depends on where the ticks
    // were made, not on how many copies they cover.
    EXPECT_FALSE(exists(b));
    EXPECT_FALSE(exists(d));
}

TEST_F(DuplicatesViewTest, CopiesAnswerScreenReadersAndTheKeyboard) {
    const DuplicateGroup group = copies("z", {"one", "two"}, 100);
    search({group});
    DuplicateGroupList* list = view().groupList();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(accessible, nullptr);
    ASSERT_NE(accessible->tableInterface(), nullptr);
    const int row = rows()->rowOf(group.entries[1].url);
    // The cell is addressed by its model row, in which headers count too, so the row comes from
    // rowOf and not from the copy's place in its group.
    QAccessibleInterface* copy = accessible->tableInterface()->cellAt(row, 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->text(QAccessible::Name), DisplayText::of(group.entries[1].url));
    ASSERT_NE(copy->actionInterface(), nullptr);
    copy->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(view().selection().contains(group.entries[1].url));
    // The cell is asked for again at each step, so the check reads the state after the toggle and
    // does not lean on an interface obtained before it.
    EXPECT_TRUE(accessible->tableInterface()->cellAt(row, 0)->state().checked);
    accessible->tableInterface()->cellAt(row, 0)->actionInterface()->doAction(
        QAccessibleActionInterface::toggleAction());
    EXPECT_FALSE(view().selection().contains(group.entries[1].url));
    // Select all would tick every copy of every group: it ticks nothing.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(view().selection().size(), 0u);

    // The keyboard has no pointer position to go by: Shift+F10 opens the menu of the current row,
    // which must be set beforehand.
    list->setCurrentIndex(rows()->index(row));
    QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_NE(list->contextMenu(), nullptr);
    EXPECT_EQ(list->contextMenu()->actions().value(0)->text(), QStringLiteral("Révéler dans le Finder"));
    list->contextMenu()->close();
}

TEST_F(DuplicatesViewTest, TicksCarriedOverKeepTheCopyOutsideATrash) {
    // A trash of another account below the folder (made since the search), whose copy sorts first.
    const DuplicateGroup group =
        copies("r", {"home/alice/.local/share/Trash/files/report.pdf", "home/me/report.pdf"}, 500);
    search({group});
    // Ticked by hand on the list shown, both copies could go. The search that follows is what
    // turns these into ticks carried over, to which the rule of sparing one copy applies.
    tick(group.entries[0].url);
    tick(group.entries[1].url);
    // A new search finds the same group, both copies ticked from before.
    part<QComboBox>("minimumSizePicker")->activated(1);
    testing::finish(searches_, {group});
    click(bar()->trashButton());
    confirm(DeleteConfirmation::Choice::permanently);
    // Sparing the first copy, as happens between ordinary folders, would keep the file in the
    // trash and lose the user's own. A copy in a trash is therefore passed over when the one to
    // keep is chosen.
    EXPECT_FALSE(exists(group.entries[0].url));
    EXPECT_TRUE(exists(group.entries[1].url)) << "the copy outside the trash is the one kept";
}

TEST_F(DuplicatesViewTest, AStoppedSearchShowsTheWelcomeWithTheFolderItOpened) {
    temp_.makeFolder("root");
    click(part<QPushButton>("chooseFolderButton"));
    pickFolder(temp_.path().appending("root"));
    click(part<QPushButton>("stopButton"));
    deliverPending();
    auto* welcome = part<ToolWelcome>("welcome");
    ASSERT_EQ(view().currentContent(), welcome);
    // The following lines read the first row, so an empty list has to end the test here.
    ASSERT_FALSE(welcome->recentRows().empty());
    // A folder needs no finished search to be remembered. The row holds the standardized path, so
    // the expected one is put in the same form before the two are compared.
    EXPECT_EQ(welcome->recentRows()[0]->folder(), temp_.path().appending("root").standardized());
    // Its row opens it again.
    click(welcome->recentRows()[0]);
    // One search came from the picker and one from the row, which starts its own without asking
    // for the folder again.
    EXPECT_EQ(searches_.count(), 2u);
}

TEST_F(DuplicatesViewTest, RowsRevealAndOfferTheirOwnDeletion) {
    const DuplicateGroup group = copies("z", {"one", "two", "three"}, 100);
    search({group});
    // This tick is there to be left alone: the deletion from another row's menu must not take the
    // ticked copy with it.
    tick(group.entries[2].url);
    DuplicateGroupList* list = view().groupList();
    const QModelIndex row = rows()->index(rows()->rowOf(group.entries[0].url));
    // The middle of the row lies on the path and clear of the box, so the same point serves the
    // double click and the menu.
    const QPoint onPath = list->visualRect(row).center();

    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, onPath);
    ASSERT_EQ(platform_->revealed.size(), 1u);
    EXPECT_EQ(platform_->revealed[0], group.entries[0].url);
    // A double click on the box ticks and unticks, and reveals nothing.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->checkboxRect(row).center());
    EXPECT_EQ(platform_->revealed.size(), 1u);

    // Space ticks the current copy.
    list->setCurrentIndex(row);
    // The double click on the box left it unticked, so the first Space ticks the copy and the
    // second takes the tick away again.
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_TRUE(view().selection().contains(group.entries[0].url));
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_FALSE(view().selection().contains(group.entries[0].url));

    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, onPath, list->viewport()->mapToGlobal(onPath));
    // sendEvent returns once the event has been handled. The menu is read on the next line, so
    // opening it must not wait for a choice.
    QCoreApplication::sendEvent(list->viewport(), &menuEvent);
    ASSERT_NE(list->contextMenu(), nullptr);
    const QList<QAction*> items = list->contextMenu()->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text(), QStringLiteral("Révéler dans le Finder"));
    EXPECT_EQ(items[1]->text(), QStringLiteral("Supprimer…"));
    items[1]->trigger();
    ASSERT_EQ(platform_->confirmations.size(), 1u);
    // A single file is announced by its name and size, where a deletion of several starts with
    // their number.
    EXPECT_TRUE(platform_->confirmations[0].request.message.startsWith(QStringLiteral("one · 100 o")));
    confirm(DeleteConfirmation::Choice::permanently);
    EXPECT_FALSE(exists(group.entries[0].url));
    EXPECT_TRUE(exists(group.entries[2].url));  // ticked, but not part of this deletion
    // The ticks go even though the ticked copy is still on disk: a deletion from a row's menu
    // clears the whole selection.
    EXPECT_TRUE(view().selection().empty());
    // Two of the three copies remain, enough for the group to stay: one header and two rows.
    EXPECT_EQ(rows()->rowCount(), 1 + 2);
    // A permanent deletion leaves nothing to bring back, so the banner comes without its link.
    EXPECT_FALSE(view().statusBanner()->offersUndo());
}

TEST_F(DuplicatesViewTest, AnExportThatCannotBeWrittenSaysSoInTheBanner) {
    search({testing::group("g1", {"/r/a", "/r/b"}, 7)});
    EXPECT_FALSE(view().isStatusVisible());
    click(part<QPushButton>("exportButton"));
    // The folder named gone is never created, so the write fails. The message quotes the file's
    // name alone, not its path.
    saveTo(temp_.path().appending("gone").appending("doublons.csv"));
    deliverPending();
    EXPECT_TRUE(view().isStatusVisible());
    EXPECT_EQ(
        view().statusBanner()->message(),
        QStringLiteral("L'export CSV vers « doublons.csv » a échoué : L'élément n'existe pas ou plus."));
    // An export that succeeds puts the banner back as the model has it.
    click(part<QPushButton>("exportButton"));
    // The same file name in a folder that exists. The model has no message of its own at this
    // point, so the failure text goes and the banner hides.
    saveTo(temp_.path().appending("doublons.csv"));
    deliverPending();
    EXPECT_FALSE(view().isStatusVisible());
}

TEST_F(DuplicatesViewTest, ExportWritesEveryCopyAndAFailedPickClearsTheTicks) {
    search({testing::group("g1", {"/r/a", "/r/b"}, 7), testing::group("g2", {"/r/c", "/r/d"}, 9)});
    view().setSearchText(QStringLiteral("/r/a"));
    deliverPending();
    click(part<QPushButton>("exportButton"));
    ASSERT_EQ(platform_->saves.size(), 1u);
    EXPECT_EQ(platform_->saves[0].request.fileName, QStringLiteral("doublons.csv"));
    const FilePath csv = temp_.path().appending("out.csv");
    saveTo(csv);
    // All four copies are written, those of the group hidden by the filter included: the export
    // follows the groups found, not the rows shown. The date column is empty here, hence the comma
    // that ends each line, and the last line has no line break.
    EXPECT_EQ(testing::contents(csv),
              "Nom,Chemin,Taille (octets),Taille,Type,Modifié\n"
              "a,/r/a,7,7 o,Fichier,\nb,/r/b,7,7 o,Fichier,\nc,/r/c,9,9 o,Fichier,\nd,/r/d,9,9 o,Fichier,");

    // The filter is still set, so this ticks within the first group only; that is enough to see
    // the selection emptied afterwards.
    click(bar()->selectAllButton());
    EXPECT_FALSE(view().selection().empty());
    click(part<QPushButton>("chooseFolderButton"));
    // Unlike an empty answer, this one carries a reason, which the error view repeats after its
    // own words. The list is left behind, so its ticks and the selection bar go with it.
    answerPicker(FolderChoice{{}, QStringLiteral("refusé")});
    EXPECT_TRUE(view().selection().empty());
    EXPECT_EQ(view().errorView()->description(), QStringLiteral("Sélection impossible : refusé"));
    EXPECT_FALSE(view().isSelectionBarVisible());
}

TEST_F(DuplicatesViewTest, WhileADeletionRunsOnTheBannerCountsItAndNothingElseCanBeDeleted) {
    const DuplicateGroup first = copies("a", {"a1", "a2"}, 100);
    const DuplicateGroup second = copies("b", {"b1", "b2", "b3"}, 100);
    search({first, second});
    DuplicateGroupList* list = view().groupList();
    // Opens the menu of the copy b1 and tells whether its last item, the deletion, is enabled.
    // ASSERT cannot be used in a lambda that returns a value, so a missing menu is reported by
    // EXPECT and then counts as disabled. The menu is closed again before the result is given.
    const auto rowMenuDeletes = [&] {
        const QPoint onPath = list->visualRect(rows()->index(rows()->rowOf(second.entries[0].url))).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, onPath, list->viewport()->mapToGlobal(onPath));
        QCoreApplication::sendEvent(list->viewport(), &event);
        QMenu* menu = list->contextMenu();
        EXPECT_NE(menu, nullptr);
        const bool enabled = menu != nullptr && menu->actions().back()->isEnabled();
        if (menu != nullptr) menu->close();
        deliverPending();
        return enabled;
    };
    // A first deletion runs to its end so that the banner has an undo to offer; otherwise its
    // absence during the second one would prove nothing.
    tick(first.entries[1].url);
    click(bar()->trashButton());
    confirm(DeleteConfirmation::Choice::trash);
    ASSERT_TRUE(view().statusBanner()->offersUndo());

    // Created after the first deletion is over, which would be held as well if this came earlier.
    // From here on a deletion stops partway until release is called.
    testing::HeldDeletions held;
    tick(second.entries[1].url);
    tick(second.entries[2].url);
    click(bar()->trashButton());
    confirm(DeleteConfirmation::Choice::trash);
    ASSERT_TRUE(held.waitUntilHeld());
    // The banner may lag behind the held deletion, so its text is waited for. If the wait runs
    // out, the text actually shown is printed.
    ASSERT_TRUE(testing::waitFor([&] {
        return view().statusBanner()->message() == QStringLiteral("Mise à la corbeille… 1 sur 2");
    })) << view().statusBanner()->message().toStdString();
    EXPECT_FALSE(view().statusBanner()->offersUndo());
    // Ticking still works while a deletion runs, but it must not open a way to start another one,
    // neither from the bar nor from the row's menu.
    tick(second.entries[0].url);
    EXPECT_FALSE(bar()->trashButton()->isEnabled());
    EXPECT_FALSE(rowMenuDeletes());

    held.release();
    ASSERT_TRUE(testing::waitFor([&] { return !model_->isDeleting(); }));
    deliverPending();
    // Two files of 100 bytes each. The undo is offered again, now that the deletion has ended.
    EXPECT_EQ(view().statusBanner()->message(), QStringLiteral("2 élément(s) · 200 o mis à la corbeille."));
    EXPECT_TRUE(view().statusBanner()->offersUndo());
    // Ticked after the deletion had started: the run keeps to the files it was given and does not
    // pick up later ticks.
    EXPECT_TRUE(exists(second.entries[0].url));
    // The first group is down to a1 and the second to b1, so neither holds a duplicate any more.
    EXPECT_TRUE(model_->groups().empty());
}

}  // namespace
}  // namespace quillmere
