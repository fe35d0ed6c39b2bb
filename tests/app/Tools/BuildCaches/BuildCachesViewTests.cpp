/*
 * Tests the build cache screen through its widgets: menu triggers, clicks and a context menu go
 * in, while texts, the content shown and the platform's records are read back. The fixture
 * replaces the model's search with a scripted one, so progress moves as a test pushes snapshots.
 * deliverPending runs between a change and the reading of the widgets, to let pending updates
 * arrive. The content goes from the welcome page to the scanning view and on to the table once
 * entries arrive or the search ends.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/ScanProgressBar.h"
#include "app/ScanningView.h"
#include "app/SelectionBar.h"
#include "app/Settings.h"
#include "app/Style/SymbolIcon.h"
#include "app/ToolWelcome.h"
#include "app/Tools/BuildCaches/BuildCachesView.h"
#include "app/Tools/BuildCaches/BuildCachesViewModel.h"
#include "app/Tools/FolderSearch/FolderSearchProgress.h"
#include "app/Widgets/ElidedLabel.h"
#include "app/Widgets/ToolbarButton.h"
#include "core/SizeFormatter.h"
#include "tests/app/support/ToolTestSupport.h"
#include "tests/app/support/ToolViewTest.h"

namespace quillmere {
namespace {

using testing::click;
using testing::deliverPending;
using testing::findByName;
using testing::shown;
using Progress = FileScanner::ScanProgress;
using Names = std::set<std::string>;

// These folders live just in the scripted snapshots; the table shows them without any walk of the
// disk.
Entry folder(const std::string& path, int64_t size) {
    return Entry{FilePath(path), FilePath(path).lastComponent(), size, true, std::nullopt};
}

class BuildCachesViewTest : public testing::ToolViewTest<BuildCachesViewModel, BuildCachesView> {
protected:
    // The base set-up runs first, and the source is replaced before a test can pick a folder, so
    // no real walk starts.
    void SetUp() override {
        ToolViewTest::SetUp();
        model_->setStreamSource(scans_.source());
    }
    // Texts come in menu order, so comparing the list checks the order of the items too.
    QStringList menuTexts() {
        QStringList texts;
        for (QAction* item : view().ecosystemMenu()->actions()) texts << item->text();
        return texts;
    }
    // Finds an action by its exact text. A missing label is recorded as a failure that names it,
    // and null is returned.
    QAction* item(const QString& label) {
        for (QAction* action : view().ecosystemMenu()->actions()) {
            if (action->text() == label) return action;
        }
        ADD_FAILURE() << "no item " << label.toStdString();
        return nullptr;
    }
    // Opens a folder through the button and the picker, then ends the search with a single
    // snapshot. The same count serves as sized and found, so three entries would read as 3 of 3.
    void openAndList(std::vector<Entry> entries) {
        click(part<QPushButton>("chooseFolderButton"));
        pickFolder(temp_.makeFolder("code"));
        // Taken before the push, because the vector is moved from there and its size can no longer
        // be relied on.
        const int64_t count = int64_t(entries.size());
        scans_.last().push({std::move(entries), count, count, false});
        scans_.last().finish();
        deliverPending();
    }

    testing::ScriptedSource<Progress, const Names&, const FilePath&> scans_;
};

TEST_F(BuildCachesViewTest, TheEcosystemMenuListsTheSixTickedAndCountsThem) {
    EXPECT_EQ(view().title(), QStringLiteral("Caches de build"));
    auto* welcome = part<ToolWelcome>("welcome");
    EXPECT_EQ(view().currentContent(), welcome);

    ToolbarButton* button = view().ecosystemButton();
    EXPECT_TRUE(shown(button));
    EXPECT_EQ(button->text(), QStringLiteral("Écosystèmes (6)"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Choisir les écosystèmes à rechercher"));
    EXPECT_EQ(button->menu(), view().ecosystemMenu());
    EXPECT_EQ(menuTexts(), (QStringList{"JavaScript", "Rust", "Python", "JVM / Gradle", "PHP", "Xcode"}));
    const auto cases = Ecosystem::allCases();
    // The menu follows the order of allCases(), so one index pairs each action with its ecosystem.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        QAction* action = view().ecosystemMenu()->actions()[int(i)];
        EXPECT_TRUE(action->isCheckable());
        EXPECT_TRUE(action->isChecked());
        EXPECT_FALSE(action->icon().isNull()) << cases[i].icon().toStdString();
        EXPECT_TRUE(SymbolIcon::isKnown(cases[i].icon()));
    }

    // With no folder open, a toggle only stores the set.
    item(QStringLiteral("PHP"))->trigger();
    deliverPending();
    // The button counts the ticked ecosystems: 6 - 1 = 5.
    EXPECT_EQ(button->text(), QStringLiteral("Écosystèmes (5)"));
    EXPECT_FALSE(item(QStringLiteral("PHP"))->isChecked());
    EXPECT_FALSE(model_->enabledEcosystems().contains(Ecosystem::php));
    EXPECT_EQ(scans_.count(), 0u);
    EXPECT_EQ(view().currentContent(), welcome);
}

TEST_F(BuildCachesViewTest, UntickingRescansAndUntickingEverythingEndsWithAnEmptyTable) {
    // The two folders belong to different ecosystems, ".gradle" to JVM and "node_modules" to
    // JavaScript, so unticking JVM leaves one of them to find.
    openAndList({folder("/code/app/.gradle", 4000), folder("/code/web/node_modules", 2000)});
    EXPECT_EQ(view().currentContent(), view().table());
    EXPECT_TRUE(shown(part("exportButton")));

    // trigger() flips a checkable action as a click would, so this ticked item goes off.
    item(QStringLiteral("JVM / Gradle"))->trigger();
    deliverPending();
    EXPECT_EQ(view().ecosystemButton()->text(), QStringLiteral("Écosystèmes (5)"));
    ASSERT_EQ(scans_.count(), 2u);
    EXPECT_FALSE(std::get<0>(scans_.calls()[1].arguments).contains(".gradle"));
    // A new search starts from an empty list, so the table gives way to the scanning view until
    // the first entry arrives.
    EXPECT_EQ(view().currentContent(), part("scanningView"));
    EXPECT_EQ(part<ScanningView>("scanningView")->message(), QStringLiteral("Recherche des caches…"));
    EXPECT_TRUE(view().ecosystemButton()->isEnabled()) << "usable while searching";

    // The progress row: discovery with its noun, then sizing.
    ASSERT_TRUE(view().isProgressVisible());
    EXPECT_TRUE(view().progress()->isDiscovering());
    // No snapshot has come yet: a search counts as discovering from its start, with 0 found.
    EXPECT_EQ(view().progress()->discoveryText(), QStringLiteral("Recherche… 0 dossiers trouvés"));
    scans_.last().push({{}, 0, 4, true});
    deliverPending();
    EXPECT_EQ(view().progress()->discoveryText(), QStringLiteral("Recherche… 4 dossiers trouvés"));
    // One sized of four gives 1/4 and 25 %. A single entry is enough to bring the table back while
    // the search goes on.
    scans_.last().push({{folder("/code/web/node_modules", 2000)}, 1, 4, false});
    deliverPending();
    EXPECT_FALSE(view().progress()->isDiscovering());
    EXPECT_EQ(view().progress()->sizingForm()->statusText(), QStringLiteral("Mesure des tailles… 1/4"));
    EXPECT_EQ(view().progress()->sizingForm()->percentText(), QStringLiteral("25 %"));
    EXPECT_EQ(view().currentContent(), view().table());

    // Skips the unticked item, since triggering JVM again would turn it back on. The other five go
    // off one by one, and the last search of the series has no names left.
    for (QAction* action : view().ecosystemMenu()->actions()) {
        if (action->isChecked()) action->trigger();
    }
    deliverPending();
    EXPECT_EQ(view().ecosystemButton()->text(), QStringLiteral("Écosystèmes (0)"));
    EXPECT_TRUE(std::get<0>(scans_.calls().back().arguments).empty());
    scans_.last().push({{}, 0, 0, false});  // what the core sends for no names
    scans_.last().finish();
    deliverPending();
    EXPECT_TRUE(model_->state().isLoaded());
    // A finished search without results shows an empty table, neither the welcome page nor the
    // scanning view.
    EXPECT_EQ(view().currentContent(), view().table());
    EXPECT_TRUE(view().table()->entries().empty());
    EXPECT_FALSE(view().isSelectionBarVisible());
    // The size part is built with SizeFormatter, so the check follows whatever text it gives for
    // zero.
    EXPECT_EQ(part<ElidedLabel>("countLabel")->text(),
              QStringLiteral("0 trouvés · ") + QString::fromStdString(SizeFormatter::string(0)));
}

TEST_F(BuildCachesViewTest, EachRowShowsItsEcosystemSymbolAndOffersItsOwnDeletion) {
    // Sizes fall from 600 to 100, so the rows stand in this order whether the table keeps the
    // given order or puts the largest first.
    const std::vector<Entry> found{folder("/code/jeu/build", 600),       folder("/code/crate/target", 500),
                                   folder("/code/ios/DerivedData", 400), folder("/code/site/vendor", 300),
                                   folder("/code/py/.venv", 200),        folder("/code/odd/cache", 100)};
    openAndList(found);
    FoundFolderTable* table = view().table();
    ASSERT_EQ(table->model()->rowCount(), 6);
    QStringList symbols;
    for (int row = 0; row < 6; ++row) {
        symbols << table->model()
                       ->index(row, FoundFolderTable::pathColumn)
                       .data(EntryTableModel::SymbolRole)
                       .toString();
    }
    // The symbol follows from the folder's name: "build" gives the JavaScript one, "target" the
    // Rust one. "cache" belongs to no ecosystem and falls back to "shippingbox.fill".
    EXPECT_EQ(symbols,
              (QStringList{"shippingbox", "gearshape.2", "hammer", "chevron.left.forwardslash.chevron.right",
                           "ladybug", "shippingbox.fill"}));
    EXPECT_EQ(table->model()->headerData(FoundFolderTable::pathColumn, Qt::Horizontal).toString(),
              QStringLiteral("Chemin"));

    // Row 2 is the "DerivedData" folder, whose name the confirmation must show further down.
    const QPoint path = table->visualRect(table->model()->index(2, FoundFolderTable::pathColumn)).center();
    // visualRect() gives viewport coordinates, so the event goes to the viewport and not to the
    // table itself. The global position is derived from the same point.
    QContextMenuEvent event(QContextMenuEvent::Mouse, path, table->viewport()->mapToGlobal(path));
    QApplication::sendEvent(table->viewport(), &event);
    ASSERT_NE(table->contextMenu(), nullptr);
    ASSERT_EQ(table->contextMenu()->actions().size(), 2);
    EXPECT_EQ(table->contextMenu()->actions()[1]->text(), QStringLiteral("Supprimer…"));
    table->contextMenu()->actions()[1]->trigger();
    deliverPending();
    ASSERT_EQ(platform_->confirmations.size(), 1u);
    // The message starts with the name from row 2, which shows that the action works on the row
    // under the pointer.
    EXPECT_TRUE(platform_->confirmations[0].request.message.startsWith(QStringLiteral("DerivedData · ")));

    click(part<QPushButton>("exportButton"));
    ASSERT_EQ(platform_->saves.size(), 1u);
    EXPECT_EQ(platform_->saves[0].request.fileName, QStringLiteral("caches-de-build.csv"));
}

}  // namespace
}  // namespace quillmere
