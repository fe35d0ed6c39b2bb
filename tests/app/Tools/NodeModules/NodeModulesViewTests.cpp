/*
 * Exercises the node_modules screen through its widgets: the folder button, the progress display,
 * the dated table, the age picker, the deletion buttons and the banner. A test clicks a button and
 * answers the picker or confirmation it raises, pushes scripted search snapshots, calls
 * deliverPending, then looks at what is shown. The model runs on a fixed clock, so ages and
 * relative dates don't depend on the day of the run. The project folders exist on disk, which lets
 * the deletion tests check the files as well as the list.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/ExportButton.h"
#include "app/ListTool/SelectionSet.h"
#include "app/ScanProgressBar.h"
#include "app/ScanningView.h"
#include "app/SelectionBar.h"
#include "app/Settings.h"
#include "app/StatusBanner.h"
#include "app/Style/Colors.h"
#include "app/ToolRegistry.h"
#include "app/ToolWelcome.h"
#include "app/Tools/FolderSearch/FolderSearchProgress.h"
#include "app/Tools/FolderSearch/FoundFolderTable.h"
#include "app/Tools/NodeModules/NodeModulesTool.h"
#include "app/Tools/NodeModules/NodeModulesView.h"
#include "app/Tools/NodeModules/NodeModulesViewModel.h"
#include "app/Widgets/ContentUnavailableView.h"
#include "app/Widgets/ElidedLabel.h"
#include "app/Widgets/ProminentButton.h"
#include "app/Widgets/ToolbarButton.h"
#include "core/SizeFormatter.h"
#include "tests/app/support/HeldDeletions.h"
#include "tests/app/support/ToolTestSupport.h"
#include "tests/app/support/ToolViewTest.h"

namespace quillmere {
namespace {

using namespace std::chrono;
using testing::click;
using testing::deliverPending;
using testing::exists;
using testing::findByName;
using testing::shown;
using Progress = FileScanner::ScanProgress;

const Entry::Date now = Entry::Date(hours(24 * 20000));

// Expected texts go through the formatter itself, so the tests check which amount is shown and not
// how sizes are written.
QString sizeText(int64_t bytes) { return QString::fromStdString(SizeFormatter::string(bytes)); }

// Adds scripted searches and a fixed clock to the general screen fixture, with helpers that go
// from a project on disk to its row in the table.
class NodeModulesViewTest : public testing::ToolViewTest<NodeModulesViewModel, NodeModulesView> {
protected:
    void SetUp() override {
        // The base set-up comes first; the scripted source and the clock are then in place before
        // any test opens a folder.
        ToolViewTest::SetUp();
        model_->setStreamSource(scans_.source());
        model_->setClock([] { return now; });
    }

    FoundFolderTable* table() { return part<FoundFolderTable>("foundFolderTable"); }
    FolderSearchProgress* progress() { return part<FolderSearchProgress>("searchProgress"); }

    // A node_modules folder on disk in project `project`, modified `age` ago (none: no date).
    Entry project(const std::string& project, int64_t size, std::optional<hours> age) {
        // The folder and its small file are there to be deleted and restored. The size and date
        // live in the entry alone, so a folder can count as 9000 bytes and 75 days old without the
        // disk agreeing.
        const FilePath path = temp_.makeFolder("projets/" + project + "/node_modules");
        temp_.writeFile("projets/" + project + "/node_modules/index.js", "module.exports = 1;");
        return Entry{path, "node_modules", size, true,
                     age ? std::optional<Entry::Date>(now - *age) : std::nullopt};
    }
    FilePath root() const { return temp_.path().appending("projets"); }

    void openRoot() {
        // The click raises the folder request and pickFolder answers it, so the two can't be
        // swapped.
        click(part<QPushButton>("chooseFolderButton"));
        pickFolder(root());
    }
    // Opens the root and lets the search measure `entries` to its end.
    void search(std::vector<Entry> entries) {
        // Needed when a test passes no project of its own, as the chosen root has to exist.
        temp_.makeFolder("projets");
        openRoot();
        // Taken before the entries are moved into the snapshot. The braces evaluate from left to
        // right, so reading the size inside them would come after the move.
        const int64_t count = int64_t(entries.size());
        scans_.last().push(Progress{std::move(entries), count, count, false});
        scans_.last().finish();
        deliverPending();
    }
    // Rows are found by path, so tests don't depend on how the table is sorted. Returns -1 for a
    // folder the table does not list.
    int rowOf(const Entry& entry) {
        for (int row = 0; row < table()->model()->rowCount(); ++row) {
            if (table()->entryModel()->entryAt(row).url == entry.url) return row;
        }
        return -1;
    }
    QString badgeOf(const Entry& entry) {
        return table()
            ->model()
            ->index(rowOf(entry), FoundFolderTable::pathColumn)
            .data(EntryTableModel::BadgeRole)
            .toString();
    }
    // Needs at least one confirmation to have been asked for, which the tests assert first.
    const ConfirmationRequest& lastConfirmation() { return platform_->confirmations.back().request; }

    testing::ScriptedSource<Progress, const std::set<std::string>&, const FilePath&> scans_;
};

TEST_F(NodeModulesViewTest, TheToolIsTheNodeModulesRowBeforeLargeFiles) {
    EXPECT_EQ(NodeModulesTool::descriptor.id, "node-modules");
    EXPECT_EQ(NodeModulesTool::descriptor.name, "node_modules");
    EXPECT_EQ(NodeModulesTool::descriptor.icon, "shippingbox");
    std::vector<QString> ids;
    for (const ToolDescriptor& tool : ToolRegistry::all()) ids.push_back(tool.id);
    const auto here = std::find(ids.begin(), ids.end(), "node-modules");
    ASSERT_NE(here, ids.end());
    // Neighbours are compared only if they are registered, so the test also holds for a registry
    // that has just some of these tools.
    for (const char* before : {"dashboard", "disk-usage"}) {
        const auto other = std::find(ids.begin(), ids.end(), before);
        if (other != ids.end()) {
            EXPECT_LT(other, here) << before;
        }
    }
    for (const char* after : {"large-files", "duplicates", "build-caches", "git-repos"}) {
        const auto other = std::find(ids.begin(), ids.end(), after);
        if (other != ids.end()) {
            EXPECT_GT(other, here) << after;
        }
    }
}

TEST_F(NodeModulesViewTest, DiscoveryThenSizingThenTheDatedList) {
    temp_.makeFolder("projets");
    EXPECT_EQ(view().title(), "node_modules");
    // Before any folder is chosen the age picker is already shown, while everything that needs a
    // search or a result stays hidden.
    EXPECT_EQ(view().currentContent(), part("welcome"));
    EXPECT_EQ(part<ToolWelcome>("welcome")->hintLabel()->text(),
              "Astuce : « Supprimer anciens » coche d'un coup les dossiers oubliés.");
    EXPECT_TRUE(shown(part("thresholdPicker")));
    for (const char* hidden : {"stopButton", "deleteOldButton", "exportButton", "countLabel"})
        EXPECT_FALSE(shown(part(hidden))) << hidden;

    openRoot();
    EXPECT_TRUE(view().isProgressVisible());
    EXPECT_TRUE(progress()->isDiscovering());
    // The search has started but reported nothing, so the count starts at 0.
    EXPECT_EQ(progress()->discoveryText(), "Recherche… 0 node_modules trouvés");
    EXPECT_EQ(view().currentContent(), part("scanningView"));
    EXPECT_EQ(part<ScanningView>("scanningView")->message(), "Recherche des node_modules…");
    EXPECT_FALSE(part("chooseFolderButton")->isEnabled());
    EXPECT_TRUE(shown(part("stopButton")));
    EXPECT_TRUE(part("thresholdPicker")->isEnabled()) << "the age can be chosen during a search";

    // While discovering, the text shows the number found, 4, and not the number measured, 0.
    scans_.last().push(Progress{{}, 0, 4, true});
    deliverPending();
    EXPECT_EQ(progress()->discoveryText(), "Recherche… 4 node_modules trouvés");

    const Entry old = project("ancien", 9000, hours(24 * 75));
    const Entry recent = project("recent", 3000, hours(24 * 2));
    // The end of discovery swaps the progress form, and the first measured folder brings up the
    // table: 1 of 4 is 25 %.
    scans_.last().push(Progress{{old}, 1, 4, false});
    deliverPending();
    EXPECT_FALSE(progress()->isDiscovering());
    EXPECT_TRUE(shown(progress()->sizingForm()));
    EXPECT_EQ(progress()->sizingForm()->statusText(), "Mesure des tailles… 1/4");
    EXPECT_EQ(progress()->sizingForm()->percentText(), "25 %");
    EXPECT_EQ(view().currentContent(), table());
    EXPECT_TRUE(view().isSelectionBarVisible());
    EXPECT_FALSE(shown(part("deleteOldButton"))) << "not before the search has ended, old folders or not";

    // The found count drops from 4 to 3, yet the label below says 2 because it counts the listed
    // entries, 9000 + 3000 = 12000.
    scans_.last().push(Progress{{old, recent}, 3, 3, false});
    scans_.last().finish();
    deliverPending();
    EXPECT_FALSE(view().isProgressVisible());
    EXPECT_FALSE(shown(part("stopButton")));
    EXPECT_EQ(part<ElidedLabel>("countLabel")->text(), "2 trouvés · " + sizeText(12000));
    EXPECT_EQ(part<ExportButton>("exportButton")->defaultName(), "node_modules");
    EXPECT_EQ(part<ExportButton>("exportButton")->entries(), (std::vector<Entry>{old, recent}));

    // The dated table: relative dates, the old row in orange with its badge.
    const auto cell = [&](const Entry& e, int column, int role) {
        return table()->model()->index(rowOf(e), column).data(role);
    };
    // Counted from the fixed now: 75 days is two full months of 30 days, and 48 hours is two days.
    EXPECT_EQ(cell(old, table()->modifiedColumn(), Qt::DisplayRole).toString(), "il y a 2 mois");
    EXPECT_EQ(cell(recent, table()->modifiedColumn(), Qt::DisplayRole).toString(), "il y a 2 jours");
    EXPECT_EQ(badgeOf(old), "ancien");
    EXPECT_EQ(badgeOf(recent), "");
    const QColor orange = Colors::named(NamedColor::Orange, table()->palette());
    // The path and size cells carry the plain orange as a tint, while the date is text and takes
    // the variant of that colour made readable on the palette.
    EXPECT_EQ(cell(old, FoundFolderTable::pathColumn, EntryTableModel::TintRole).value<QColor>(), orange);
    EXPECT_EQ(cell(old, table()->sizeColumn(), EntryTableModel::TintRole).value<QColor>(), orange);
    EXPECT_EQ(cell(old, table()->modifiedColumn(), Qt::ForegroundRole).value<QColor>(),
              Colors::readable(orange, table()->palette()));
    EXPECT_TRUE(shown(part("deleteOldButton")));
    // The button counts the old folders alone, so 1 and 9000 rather than 2 and 12000.
    EXPECT_EQ(part<ToolbarButton>("deleteOldButton")->fullText(),
              "Supprimer anciens (1 · " + sizeText(9000) + ")");
}

TEST_F(NodeModulesViewTest, TheAgePickerOnlyChangesWhatIsOld) {
    const Entry twoMonths = project("a", 9000, hours(24 * 60));
    const Entry tenDays = project("b", 3000, hours(24 * 10));
    const Entry undated = project("c", 1000, std::nullopt);
    search({twoMonths, tenDays, undated});
    auto* picker = part<QComboBox>("thresholdPicker");
    QStringList labels;
    for (int i = 0; i < picker->count(); ++i) labels << picker->itemText(i);
    // The order of the labels matters because the test picks by index below: 0 is one week and 2
    // is three months.
    EXPECT_EQ(labels, (QStringList{"1 semaine", "1 mois", "3 mois", "6 mois", "1 an"}));
    EXPECT_EQ(picker->currentText(), "1 mois");
    EXPECT_EQ(badgeOf(twoMonths), "ancien");

    QSignalSpy states(model_.get(), &NodeModulesViewModel::stateChanged);
    // Emitting the signal directly stands for a user's choice. In Qt, activated is also sent when
    // the chosen item is already the current one, which the last step of this test needs.
    picker->activated(0);  // "1 semaine"
    deliverPending();
    EXPECT_EQ(Settings::nodeModulesThreshold(), "oneWeek");
    EXPECT_EQ(badgeOf(twoMonths), "ancien");
    EXPECT_EQ(badgeOf(tenDays), "ancien");
    EXPECT_EQ(badgeOf(undated), "") << "never without a date";
    // 9000 + 3000 = 12000; the undated folder adds nothing.
    EXPECT_EQ(part<ToolbarButton>("deleteOldButton")->fullText(),
              "Supprimer anciens (2 · " + sizeText(12000) + ")");

    // 60 days is under 90, so nothing is old any more and the button goes away instead of showing
    // a zero.
    picker->activated(2);  // "3 mois"
    deliverPending();
    EXPECT_EQ(badgeOf(twoMonths), "");
    EXPECT_FALSE(shown(part("deleteOldButton")));
    EXPECT_EQ(scans_.count(), 1u) << "no new search";
    EXPECT_EQ(states.count(), 0);

    // The stored value is changed behind the picker's back. Finding threeMonths afterwards proves
    // that a new write took place and not just that the old one was still there.
    Settings::write(Settings::nodeModulesThresholdKey, QStringLiteral("oneYear"));
    picker->activated(2);  // the same age again is saved again
    EXPECT_EQ(Settings::nodeModulesThreshold(), "threeMonths");
}

TEST_F(NodeModulesViewTest, DeletingTheOldFoldersTicksThemAllHiddenOnesIncluded) {
    const Entry oldA = project("alpha", 9000, hours(24 * 60));
    const Entry oldB = project("beta", 5000, hours(24 * 400));
    const Entry recent = project("gamma", 3000, hours(24));
    search({oldA, oldB, recent});
    // Hides beta, which is old too, so that the button has to reach past the filter.
    view().setSearchText(QStringLiteral("alpha"));
    deliverPending();
    // Ticked beforehand to show that the button replaces the selection rather than adding to it.
    view().selection().insert(recent.url);

    click(part<QPushButton>("deleteOldButton"));
    EXPECT_EQ(view().selection().paths(), (SelectionSet::Paths{oldA.url, oldB.url}))
        << "exactly the old folders, the one the filter hides too";
    ASSERT_EQ(platform_->confirmations.size(), 1u);
    // 9000 + 5000 = 14000 for the two old folders.
    EXPECT_TRUE(lastConfirmation().message.startsWith("2 éléments · " + sizeText(14000)));

    confirm(DeleteConfirmation::Choice::cancel);
    EXPECT_EQ(view().selection().paths(), (SelectionSet::Paths{oldA.url, oldB.url}))
        << "cancelling keeps the ticks";
    EXPECT_TRUE(exists(oldA.url));

    // The ticks left by the cancelled attempt make no difference: the same two folders are
    // proposed again and this time go to the trash.
    click(part<QPushButton>("deleteOldButton"));
    confirm(DeleteConfirmation::Choice::trash);
    EXPECT_TRUE(view().selection().empty());
    EXPECT_FALSE(exists(oldA.url));
    EXPECT_FALSE(exists(oldB.url));
    EXPECT_TRUE(exists(recent.url));
    // The recent folder lost its tick when the button took over the selection, so it survives the
    // deletion.
    EXPECT_EQ(model_->entries(), std::vector<Entry>{recent});
    EXPECT_FALSE(shown(part("deleteOldButton")));
    EXPECT_TRUE(view().isStatusVisible());

    // One undo covers the whole deletion, including the folder that the filter hides.
    testing::clickBannerUndo(&view());
    EXPECT_TRUE(exists(oldA.url));
    EXPECT_TRUE(exists(oldB.url));
    EXPECT_EQ(model_->entries().size(), 3u);
}

TEST_F(NodeModulesViewTest, ARowsMenuProposesThatFolderAloneAndAnEmptySearchShowsAnEmptyTable) {
    const Entry folder = project("seul", 9000, hours(24));
    search({folder});
    // The event is sent to the viewport, so the point is in its coordinates, with the matching
    // global position. The centre of the path cell makes sure the menu belongs to the first row.
    const QRect path = table()->visualRect(table()->model()->index(0, FoundFolderTable::pathColumn));
    QContextMenuEvent event(QContextMenuEvent::Mouse, path.center(),
                            table()->viewport()->mapToGlobal(path.center()));
    QApplication::sendEvent(table()->viewport(), &event);
    QMenu* menu = table()->contextMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), "Révéler dans le Finder");
    EXPECT_EQ(menu->actions()[1]->text(), "Supprimer…");
    menu->actions()[1]->trigger();
    menu->close();
    ASSERT_EQ(platform_->confirmations.size(), 1u);
    // For a single folder the message starts with its name, where several start with a count.
    EXPECT_TRUE(lastConfirmation().message.startsWith("node_modules · " + sizeText(9000)));
    confirm(DeleteConfirmation::Choice::cancel);

    // A folder of projects without any node_modules.
    openRoot();
    // A search that found nothing still ends on the table, without rows. It does not return to the
    // welcome page, and the two deletion controls stay hidden.
    scans_.last().push(Progress{{}, 0, 0, false});
    scans_.last().finish();
    deliverPending();
    EXPECT_EQ(view().currentContent(), table());
    EXPECT_EQ(table()->model()->rowCount(), 0);
    EXPECT_FALSE(view().isSelectionBarVisible());
    EXPECT_FALSE(shown(part("deleteOldButton")));
    EXPECT_EQ(part<ElidedLabel>("countLabel")->text(), "0 trouvés · " + sizeText(0));

    // A failed pick shows the error.
    click(part<QPushButton>("chooseFolderButton"));
    // A choice with an error text and no folder. The error page then takes the place of the empty
    // table.
    answerPicker(FolderChoice{{}, QStringLiteral("Accès refusé")});
    EXPECT_EQ(view().currentContent(), view().errorView());
    EXPECT_EQ(view().errorView()->description(), "Sélection impossible : Accès refusé");
}

TEST_F(NodeModulesViewTest, TabGoesThroughTheToolbarInTheOrderItShows) {
    // The age picker and the old-folders button are made after the shared parts of the screen.
    const QStringList toolbar{"chooseFolderButton", "stopButton", "thresholdPicker", "deleteOldButton",
                              "exportButton"};
    QStringList reached;
    // The focus chain is a ring that also holds hidden widgets, so the order can be checked before
    // any search, while some of these buttons are not shown. The walk notes the toolbar's parts,
    // passes over the others and ends when it is back at the start.
    QWidget* widget = part("chooseFolderButton");
    do {
        if (toolbar.contains(widget->objectName())) reached << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != part("chooseFolderButton"));
    EXPECT_EQ(reached, toolbar);
}

TEST_F(NodeModulesViewTest, WhileADeletionRunsOnTheBannerCountsItAndNothingElseCanBeDeleted) {
    const Entry oldA = project("alpha", 9000, hours(24 * 60));
    const Entry oldB = project("beta", 5000, hours(24 * 400));
    const Entry recent = project("gamma", 3000, hours(24));
    // Recent and never deleted, so a row remains at the end on which to check that deleting is
    // possible again.
    const Entry stays = project("delta", 1000, hours(48));
    search({oldA, oldB, recent, stays});
    auto* bar = part<SelectionBar>("selectionBar");
    auto* deleteOld = part<QPushButton>("deleteOldButton");
    // Opens the menu of the first row and tells whether its last action, the deletion, is enabled.
    // The menu is closed before returning so that the next call starts afresh.
    const auto rowMenuDeletes = [&] {
        const QRect path = table()->visualRect(table()->model()->index(0, FoundFolderTable::pathColumn));
        QContextMenuEvent event(QContextMenuEvent::Mouse, path.center(),
                                table()->viewport()->mapToGlobal(path.center()));
        QApplication::sendEvent(table()->viewport(), &event);
        QMenu* menu = table()->contextMenu();
        EXPECT_NE(menu, nullptr);
        const bool enabled = menu != nullptr && menu->actions().back()->isEnabled();
        if (menu != nullptr) menu->close();
        return enabled;
    };
    // A first deletion ends at once and offers "Annuler".
    view().selection().insert(recent.url);
    deliverPending();
    click(bar->trashButton());
    confirm(DeleteConfirmation::Choice::trash);
    ASSERT_TRUE(view().statusBanner()->offersUndo());

    // Created after the first deletion, which must run through unhindered. From here on a deletion
    // stops partway until release is called.
    testing::HeldDeletions held;
    click(deleteOld);
    confirm(DeleteConfirmation::Choice::trash);
    // Waits for the deletion to reach the point where it is held. Without this the checks below
    // could run before it had begun.
    ASSERT_TRUE(held.waitUntilHeld());
    ASSERT_TRUE(testing::waitFor([&] {
        return view().statusBanner()->message() == QStringLiteral("Mise à la corbeille… 1 sur 2");
    })) << view().statusBanner()->message().toStdString();
    EXPECT_TRUE(view().isStatusVisible());
    // The banner now reports progress, so the undo offered for the first deletion is withdrawn
    // until this one ends.
    EXPECT_FALSE(view().statusBanner()->offersUndo());
    EXPECT_TRUE(shown(deleteOld));
    // Still shown because the old folders are still listed, but disabled so that a second deletion
    // can't start.
    EXPECT_FALSE(deleteOld->isEnabled());
    // A tick brings up the selection bar even now, so its trash button has to be disabled
    // separately, like the row menu's action.
    view().selection().insert(oldA.url);
    deliverPending();
    EXPECT_TRUE(view().isSelectionBarVisible());
    EXPECT_FALSE(bar->trashButton()->isEnabled());
    EXPECT_FALSE(rowMenuDeletes());

    held.release();
    // The held state must end first; deliverPending then lets the screen catch up with the model
    // before it is read.
    ASSERT_TRUE(testing::waitFor([&] { return !model_->isDeleting(); }));
    deliverPending();
    EXPECT_FALSE(exists(oldA.url) || exists(oldB.url));
    EXPECT_EQ(view().statusBanner()->message(), "2 élément(s) · " + sizeText(14000) + " mis à la corbeille.");
    // Undo is offered again, now that the banner shows a finished deletion.
    EXPECT_TRUE(view().statusBanner()->offersUndo());
    EXPECT_FALSE(shown(deleteOld));
    // Gamma went with the first deletion, alpha and beta with the second.
    EXPECT_EQ(model_->entries(), std::vector<Entry>{stays});
    view().selection().insert(stays.url);
    deliverPending();
    // The bar and the row menu both allow deleting again once nothing is running.
    EXPECT_TRUE(bar->trashButton()->isEnabled());
    EXPECT_TRUE(rowMenuDeletes());
}

}  // namespace
}  // namespace quillmere
