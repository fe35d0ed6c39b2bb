/*
 * Checks how DiskUsageView follows a FolderNavigatorViewModel whose listings are scripted, while
 * the files they name exist in a temporary folder, so deletion and undo act on the disk. The model
 * opens a folder and thereby requests a listing; the test pushes snapshots into the newest one,
 * may end it, and runs pending events before it inspects widgets. Some tests load the model before
 * they build the view, others build the view first, and both orders have to lead to the same
 * screen. Clicks, context menus and accessibility actions enter through the real widgets, while
 * the test answers the folder picker, save and confirmation requests.
 */
#include <gtest/gtest.h>

#include <QAccessible>

#include <QAction>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <string>
#include <vector>

#include "app/Breadcrumb.h"
#include "app/EntryTable.h"
#include "app/ExportButton.h"
#include "app/ListTool/SelectionSet.h"
#include "app/ScanProgressBar.h"
#include "app/SelectionBar.h"
#include "app/Settings.h"
#include "app/StatusBanner.h"
#include "app/Tools/DiskUsage/DiskUsageView.h"
#include "app/Tools/DiskUsage/DisplayModePicker.h"
#include "app/Tools/DiskUsage/FolderNavigatorViewModel.h"
#include "app/TreemapView.h"
#include "app/Widgets/ElidedLabel.h"
#include "app/Widgets/ProminentButton.h"
#include "app/Widgets/ToolbarButton.h"
#include "core/FileScanner.h"
#include "core/SizeFormatter.h"
#include "tests/app/support/HeldDeletions.h"
#include "tests/app/support/ToolTestSupport.h"

namespace quillmere {
namespace {

using FileScanner::ScanProgress;
using testing::click;
using testing::deliverPending;
using testing::findByName;
using testing::shown;

// Keeps the order of the entries, so a comparison checks the sequence as well as the content.
std::vector<std::string> names(const std::vector<Entry>& entries) {
    std::vector<std::string> result;
    for (const Entry& entry : entries) result.push_back(entry.name);
    return result;
}

// The explorer over scripted listings of a real folder: root/ holds the folder "a" (with "inner")
// and the files "b" and "c"; the listings the test sends name these real items.
class DiskUsageViewTest : public testing::ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        model_ = std::make_unique<FolderNavigatorViewModel>();
        model_->setStreamSource(listings_.source());
        // Invalidation does nothing here, because the listings come from the script and not from a
        // cache.
        model_->setCacheInvalidation([](const FilePath&) {});
        root_ = temp_.makeFolder("root");
        // The sizes are invented and have nothing to do with the bytes written. They run from
        // large to small and add up to 600, the sum expected in the count label.
        children_ = {entryOf("a/inner", "a", true, 300), entryOf("b", "b", false, 200),
                     entryOf("c", "c", false, 100)};
    }
    void TearDown() override {
        // The view refers to the model, so it goes first, and both go before the base class cleans
        // up.
        view_.reset();
        model_.reset();
        ToolTest::TearDown();
    }
    // Writes the file and returns the entry a listing would give for it. The two names differ for
    // a folder: writing "a/inner" creates "a", and the entry then describes "a" itself.
    Entry entryOf(const std::string& file, const std::string& name, bool isDirectory, int64_t size) {
        temp_.writeFile("root/" + file, "contents of " + file);
        return Entry{root_.appending(name), name, size, isDirectory, std::nullopt};
    }
    // The reference holds until the next makeView() or the end of the test, since view_ owns the
    // widget.
    DiskUsageView& makeView() {
        view_ = std::make_unique<DiskUsageView>(*model_);
        testing::showAsWindow(view_.get());
        return *view_;
    }
    // Sends a snapshot of the newest listing (the first `count` children) and, when asked, ends it.
    void send(std::size_t count, int64_t total, bool end = false) {
        // A snapshot holds everything found so far and not just what is new: send(3, 3) after
        // send(1, 3) contains the first child again. The count may not exceed the three children.
        listings_.last().push(ScanProgress{
            {children_.begin(), children_.begin() + count}, static_cast<int64_t>(count), total, false});
        if (end) listings_.last().finish();
        deliverPending();
    }
    // Opening the root requests the listing that send() then fills and ends. It needs no view, so
    // a test can call it before makeView().
    void openRootLoaded() {
        model_->open(root_);
        send(3, 3, true);
    }
    // Searches inside view_, so makeView() has to come first.
    template <class W = QWidget>
    W* widget(const char* name) const {
        return findByName<W>(view_.get(), QString::fromLatin1(name));
    }
    // Gives a point in the coordinates of the table's viewport, where the mouse events are sent.
    // The row is found by name because its position depends on the sorting.
    QPoint rowCentre(const std::string& name) const {
        auto* table = widget<EntryTable>("entryTable");
        for (int row = 0; row < table->model()->rowCount(); ++row) {
            if (table->entryModel()->entryAt(row).name == name) {
                return table->visualRect(table->model()->index(row, EntryTable::nameColumn)).center();
            }
        }
        // A function that returns a value cannot use ASSERT, so a missing row is recorded as a
        // failure and the caller continues with a null point.
        ADD_FAILURE() << "no row " << name;
        return {};
    }
    QPointF tileCentre(const std::string& name) const {
        auto* treemap = widget<TreemapView>("treemap");
        for (const auto& tile : treemap->tiles()) {
            // A tile carries an index into the shown items and no entry of its own. An item can
            // also be something other than an Entry, and such tiles are passed over.
            const auto& item = treemap->shownItems()[tile.index];
            if (const auto* entry = std::get_if<Entry>(&item); entry && entry->name == name)
                return tile.rect.center();
        }
        ADD_FAILURE() << "no tile " << name;
        return {};
    }

    // Declared before the model, so the script outlives the model that uses its source.
    testing::ScriptedSource<ScanProgress, const FilePath&, bool> listings_{StreamBuffering::Unbounded};
    std::unique_ptr<FolderNavigatorViewModel> model_;
    std::unique_ptr<DiskUsageView> view_;
    FilePath root_;
    std::vector<Entry> children_;
};

TEST_F(DiskUsageViewTest, ToolbarRowsAndContentFollowTheState) {
    // loadedGroup stands for the mode picker, the export button and the count label, which appear
    // and disappear together.
    struct Expected {
        const char* when;
        bool back, choose, stop, refresh, loadedGroup, breadcrumb, progress, selectionBar;
        const char* content;
    };
    DiskUsageView& view = makeView();
    // Compares the whole toolbar and content with one row of expectations. The trace puts the name
    // of the state into each failure, since all states fail on the same lines.
    const auto check = [&](const Expected& e) {
        SCOPED_TRACE(e.when);
        EXPECT_EQ(widget<QPushButton>("backButton")->isEnabled(), e.back);
        EXPECT_EQ(widget<QPushButton>("chooseFolderButton")->isEnabled(), e.choose);
        // Stop is checked for being shown, while back, choose and refresh are checked for being
        // enabled: those three stay in place and turn grey.
        EXPECT_EQ(shown(widget("stopButton")), e.stop);
        EXPECT_EQ(widget<QPushButton>("refreshButton")->isEnabled(), e.refresh);
        EXPECT_EQ(shown(widget("displayModePicker")), e.loadedGroup);
        EXPECT_EQ(shown(widget("exportButton")), e.loadedGroup);
        EXPECT_EQ(shown(widget("countLabel")), e.loadedGroup);
        EXPECT_EQ(shown(widget("breadcrumb")), e.breadcrumb);
        EXPECT_EQ(view.isProgressVisible(), e.progress);
        EXPECT_EQ(view.isSelectionBarVisible(), e.selectionBar);
        ASSERT_NE(view.currentContent(), nullptr);
        EXPECT_EQ(view.currentContent()->objectName(), e.content);
    };
    check({"first display", false, true, false, false, false, false, false, false, "welcome"});
    for (const char* other : {"scanningView", "entryTable", "treemap"}) {
        EXPECT_FALSE(shown(widget(other))) << other << " shows beside the welcome screen";
    }

    click(widget<QPushButton>("chooseFolderButton"));
    pickFolder(root_);
    check({"listing, nothing sized", false, false, true, false, false, true, false, false, "scanningView"});

    // One entry is enough to replace the scanning view by the table and to bring up the selection
    // bar, though two of three are still to come.
    send(1, 3);
    check({"listing, one of three", false, false, true, false, false, true, true, true, "entryTable"});
    EXPECT_EQ(widget<ScanProgressBar>("scanProgressBar")->statusText(), "Analyse en cours… 1/3");

    send(3, 3, true);
    check({"loaded", false, true, false, true, true, true, false, true, "entryTable"});
    EXPECT_EQ(widget<ElidedLabel>("countLabel")->text(),
              "3 éléments · " + QString::fromStdString(SizeFormatter::string(600)));

    // The filter narrows what the table shows and what the export would write, but not the totals
    // in the label.
    model_->setSearchText("b");
    deliverPending();
    EXPECT_EQ(names(widget<EntryTable>("entryTable")->entries()), (std::vector<std::string>{"b"}));
    EXPECT_EQ(names(widget<ExportButton>("exportButton")->entries()), (std::vector<std::string>{"b"}));
    EXPECT_EQ(widget<ElidedLabel>("countLabel")->text(),
              "3 éléments · " + QString::fromStdString(SizeFormatter::string(600)));  // all children
    model_->setSearchText("");

    // Activating a folder enters it. The old rows give way to the scanning view at once, and back
    // becomes available.
    model_->activate(children_[0]);
    deliverPending();
    check({"entering a folder", true, false, true, false, false, true, false, false, "scanningView"});
    EXPECT_EQ(widget<Breadcrumb>("breadcrumb")->items().size(), 2u);
    // A default snapshot has no entries, so this listing ends as an empty folder: the loaded
    // controls show, but without rows there is no selection bar.
    listings_.last().push(ScanProgress{});
    listings_.last().finish();
    deliverPending();
    check({"an empty folder", true, true, false, true, true, true, false, false, "entryTable"});
    EXPECT_EQ(widget<ElidedLabel>("countLabel")->text(),
              "0 éléments · " + QString::fromStdString(SizeFormatter::string(0)));

    click(widget<QPushButton>("chooseFolderButton"));
    answerPicker(FolderChoice{{}, QStringLiteral("refusé")});
    // The error replaces the content but not the place: the breadcrumb stays, and back and refresh
    // still work.
    check({"a failed pick", true, true, false, true, false, true, false, false, "errorView"});

    click(widget<QPushButton>("backButton"));
    // Going back lists the root again, although it was already loaded once in this test.
    check({"back, while listing", false, false, true, false, false, true, false, false, "scanningView"});
    click(widget<QPushButton>("stopButton"));
    // Stopped before a first snapshot, the listing counts as loaded with no rows: an empty table
    // and no selection bar, instead of a scanning view that would never end.
    check({"stopped", false, true, false, true, true, true, false, false, "entryTable"});
}

TEST_F(DiskUsageViewTest, AnExportThatCannotBeWrittenSaysSoInTheBanner) {
    makeView();
    openRootLoaded();
    click(widget<QPushButton>("exportButton"));
    // The folder "gone" was never created, so the write fails for a real reason. The message
    // quotes the file name without its path.
    saveTo(temp_.path().appending("gone").appending("espace-disque.csv"));
    EXPECT_TRUE(view_->isStatusVisible());
    EXPECT_EQ(
        view_->statusBanner()->message(),
        QStringLiteral("L'export CSV vers « espace-disque.csv » a échoué : L'élément n'existe pas ou plus."));
}

TEST_F(DiskUsageViewTest, TheTreemapKeepsTheTicksAndTheModeIsRemembered) {
    // The model is loaded before the view exists, so the view has to take over the current state
    // when it is built and cannot wait for a change.
    openRootLoaded();
    DiskUsageView& view = makeView();
    view.selection().insert(children_[1].url);
    deliverPending();
    EXPECT_EQ(widget<SelectionBar>("selectionBar")->selectedCount(), 1);

    click(widget<DisplayModePicker>("displayModePicker")->treemapSegment());
    EXPECT_EQ(view.currentContent()->objectName(), "treemap");
    // The bar belongs to the table and hides with it, but the ticks live in the view's selection
    // and survive the switch, as the last checks show.
    EXPECT_FALSE(view.isSelectionBarVisible());
    EXPECT_EQ(names(widget<TreemapView>("treemap")->entries()), (std::vector<std::string>{"a", "b", "c"}));
    // The mode is stored at the moment of the click, which is what lets the next view start with
    // it.
    EXPECT_TRUE(Settings::diskUsageTreemap());

    // A view built later (another visit of the tool, another launch) shows the treemap at once.
    auto second = std::make_unique<DiskUsageView>(*model_);
    testing::showAsWindow(second.get());
    EXPECT_TRUE(second->usesTreemap());
    EXPECT_EQ(second->currentContent()->objectName(), "treemap");
    EXPECT_TRUE(findByName<DisplayModePicker>(second.get(), "displayModePicker")->isTreemap());
    // The second view is gone before the first one is used again, so the mode changes below
    // involve one view.
    second.reset();

    click(widget<DisplayModePicker>("displayModePicker")->tableSegment());
    EXPECT_EQ(view.currentContent()->objectName(), "entryTable");
    EXPECT_TRUE(view.isSelectionBarVisible());
    EXPECT_EQ(widget<SelectionBar>("selectionBar")->selectedCount(), 1);
    EXPECT_TRUE(view.selection().contains(children_[1].url));
    EXPECT_FALSE(Settings::diskUsageTreemap());
}

// The segments answer a screen reader's actions as they answer a click.
TEST_F(DiskUsageViewTest, TheDisplaySegmentsAnswerScreenReaderActions) {
    openRootLoaded();
    DiskUsageView& view = makeView();
    auto* picker = widget<DisplayModePicker>("displayModePicker");
    // Qt keeps ownership of the interface, so the test does not delete it.
    QAccessibleInterface* treemap = QAccessible::queryAccessibleInterface(picker->treemapSegment());
    ASSERT_NE(treemap, nullptr);
    ASSERT_NE(treemap->actionInterface(), nullptr);
    EXPECT_EQ(treemap->text(QAccessible::Name), "Treemap");
    // The toggle action takes effect without an animation, so running the pending events is enough
    // here, unlike for the press below.
    treemap->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    deliverPending();
    EXPECT_TRUE(view.usesTreemap());
    EXPECT_EQ(view.currentContent()->objectName(), "treemap");

    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(picker->tableSegment());
    table->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_VERIFY_WITH_TIMEOUT(!view.usesTreemap(), 2000);  // a press animates its click first
    deliverPending();
    EXPECT_EQ(view.currentContent()->objectName(), "entryTable");
    EXPECT_FALSE(Settings::diskUsageTreemap());
}

TEST_F(DiskUsageViewTest, ATileDeletesItsOwnEntryWithUndo) {
    // Stored before the view is built, so it opens on the treemap and the tiles can be located
    // without a click on the picker.
    Settings::setDiskUsageTreemap(true);
    openRootLoaded();
    makeView();
    auto* treemap = widget<TreemapView>("treemap");
    const QPoint position = tileCentre("b").toPoint();
    QContextMenuEvent event(QContextMenuEvent::Mouse, position, treemap->mapToGlobal(position));
    // sendEvent() delivers at once, so the menu already exists as a child of the treemap when the
    // next line looks for it.
    QCoreApplication::sendEvent(treemap, &event);
    auto* menu = treemap->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    QAction* remove = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->text() == "Supprimer…") remove = action;
    }
    ASSERT_NE(remove, nullptr);
    // Triggering the action does not close the menu as a real click would, so the test closes it
    // itself.
    remove->trigger();
    menu->close();
    deliverPending();

    // Nothing is deleted yet at this point: the menu item has only asked for a confirmation, whose
    // message starts with the name of the tile's entry.
    ASSERT_EQ(platform_->confirmations.size(), 1u);
    EXPECT_TRUE(platform_->confirmations[0].request.message.startsWith("b · "));
    confirm(DeleteConfirmation::Choice::trash);
    EXPECT_FALSE(testing::exists(children_[1].url));
    // The pointer from before the deletion is still good, because the treemap is updated in place
    // and not rebuilt.
    EXPECT_EQ(names(treemap->entries()), (std::vector<std::string>{"a", "c"}));
    EXPECT_TRUE(view_->isStatusVisible());

    testing::clickBannerUndo(view_.get());
    EXPECT_TRUE(testing::exists(children_[1].url));
    // Undo brings back the file and also its entry, in its former place between the other two.
    EXPECT_EQ(names(treemap->entries()), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(DiskUsageViewTest, DoubleClickEntersAFolderAndRevealsAFile) {
    openRootLoaded();
    makeView();
    auto* table = widget<EntryTable>("entryTable");
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, rowCentre("b"));
    deliverPending();
    // A file is shown in the system's file manager and the current folder does not change.
    EXPECT_EQ(platform_->revealed, (std::vector<FilePath>{children_[1].url}));
    EXPECT_EQ(model_->currentURL(), root_);

    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, rowCentre("a"));
    deliverPending();
    EXPECT_EQ(model_->currentURL(), children_[0].url);
    EXPECT_TRUE(widget<QPushButton>("backButton")->isEnabled());
    ASSERT_EQ(listings_.count(), 2u);
    // The first call listed the root, so the call at index 1 is the one for the folder just
    // entered.
    EXPECT_EQ(std::get<0>(listings_.calls()[1].arguments), children_[0].url);

    // The breadcrumb leads back up.
    auto* breadcrumb = widget<Breadcrumb>("breadcrumb");
    ASSERT_EQ(breadcrumb->buttons().size(), 2u);
    click(breadcrumb->buttons()[0]);
    EXPECT_EQ(model_->currentURL(), root_);
    // Going up by the breadcrumb leaves nothing to go back to, so the step itself is not added to
    // the history.
    EXPECT_FALSE(widget<QPushButton>("backButton")->isEnabled());
}

TEST_F(DiskUsageViewTest, ANarrowWindowKeepsTheButtonsSymbolsAlone) {
    openRootLoaded();
    DiskUsageView& view = makeView();
    auto* choose = widget<ToolbarButton>("chooseFolderButton");
    EXPECT_FALSE(choose->isCompact());
    EXPECT_EQ(choose->text(), "Choisir un dossier");

    // The detail area of a 700-point window beside the sidebar.
    view.resize(480, 450);
    deliverPending();
    // A layout that needed more than 480 pixels would report it here and could keep the window
    // from shrinking to that width.
    EXPECT_LE(view.minimumSizeHint().width(), 480);
    EXPECT_EQ(view.width(), 480);
    EXPECT_TRUE(choose->isCompact());
    // Without its text the button can be recognised by its symbol alone, so the accessible name
    // and the tooltip have to carry the label.
    EXPECT_TRUE(choose->text().isEmpty());
    EXPECT_EQ(choose->accessibleName(), "Choisir un dossier");
    EXPECT_EQ(choose->toolTip(), "Choisir un dossier");
    EXPECT_EQ(widget<ToolbarButton>("refreshButton")->toolTip(), "Recalculer les tailles (ignore le cache)");

    view.resize(900, 600);
    deliverPending();
    EXPECT_FALSE(choose->isCompact());
    EXPECT_EQ(choose->text(), "Choisir un dossier");
}

// Whether the deletion item, the last of the menu a right click at `position` opens, is enabled;
// the menu is closed again.
template <class Widget>
bool lastMenuItemEnabled(Widget* owner, QWidget* receiver, const QPoint& position) {
    // The owner is where the menu is found and the receiver is where the event goes. They differ
    // for the table, whose viewport takes the mouse events, and are the same for the treemap.
    QContextMenuEvent event(QContextMenuEvent::Mouse, position, receiver->mapToGlobal(position));
    QCoreApplication::sendEvent(receiver, &event);
    auto* menu = owner->template findChild<QMenu*>();
    EXPECT_NE(menu, nullptr);
    // EXPECT does not leave the function, so a null menu has to be caught before it is used.
    if (menu == nullptr) return false;
    // Read before the menu is closed, since closing lets it be destroyed. It has to be gone before
    // the next call, or findChild() could return the old menu.
    const bool enabled = menu->actions().back()->isEnabled();
    menu->close();
    deliverPending();  // the menu goes
    return enabled;
}

TEST_F(DiskUsageViewTest, WhileADeletionRunsOnTheBannerCountsItAndNoRowOrTileDeletes) {
    openRootLoaded();
    makeView();
    auto* table = widget<EntryTable>("entryTable");
    auto* bar = widget<SelectionBar>("selectionBar");
    view_->selection().replace({children_[1].url, children_[2].url});
    deliverPending();

    // Set up before the deletion is confirmed, so that it is stopped halfway and the test can look
    // at the state in between.
    testing::HeldDeletions held;
    click(bar->trashButton());
    confirm(DeleteConfirmation::Choice::permanently);
    ASSERT_TRUE(held.waitUntilHeld());
    ASSERT_TRUE(testing::waitFor([&] {
        // Two entries are being deleted, so the banner counts up to 2 while the work is held.
        return view_->statusBanner()->message() == QStringLiteral("Suppression définitive… 1 sur 2");
    })) << view_->statusBanner()->message().toStdString();
    // An item that is not being deleted is ticked, so the button below is disabled by the running
    // deletion and not by an empty selection.
    view_->selection().insert(children_[0].url);
    deliverPending();
    EXPECT_FALSE(bar->trashButton()->isEnabled());
    EXPECT_FALSE(lastMenuItemEnabled(table, table->viewport(), rowCentre("a")));
    click(widget<DisplayModePicker>("displayModePicker")->treemapSegment());
    auto* treemap = widget<TreemapView>("treemap");
    // Both displays have to refuse: the table was checked above, and the treemap builds its own
    // menu for the same entry.
    EXPECT_FALSE(lastMenuItemEnabled(treemap, treemap, tileCentre("a").toPoint()));

    held.release();
    // Releasing lets the deletion go on in its own time, so the test waits for the model to report
    // the end before it looks at the disk.
    ASSERT_TRUE(testing::waitFor([&] { return !model_->isDeleting(); }));
    deliverPending();
    EXPECT_FALSE(testing::exists(children_[1].url) || testing::exists(children_[2].url));
    EXPECT_TRUE(view_->statusBanner()->message().endsWith(QStringLiteral(" supprimé(s) définitivement.")));
    // The same tile that refused a moment ago offers deletion again, so the block ends with the
    // operation.
    EXPECT_TRUE(lastMenuItemEnabled(treemap, treemap, tileCentre("a").toPoint()));
}

}  // namespace
}  // namespace quillmere
