/*
 * Runs the Git repositories screen as a user would: it clicks, picks a folder, opens context menus
 * and sets filters, then checks what is shown, what is left on disk and what was asked of the
 * platform. The fixture swaps the search for a ScriptedSource, so a test decides when entries
 * arrive, while the folders are written for real because deletions act on them. Pushed snapshots
 * take effect once deliverPending has run. The test platform records reveals, saves and
 * confirmations, and helpers such as confirm and saveTo answer them.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/ExportButton.h"
#include "app/ScanningView.h"
#include "app/SelectionBar.h"
#include "app/StatusBanner.h"
#include "app/ToolRegistry.h"
#include "app/ToolWelcome.h"
#include "app/Tools/FolderSearch/FolderSearchProgress.h"
#include "app/Tools/GitRepos/GitRepoCellDelegate.h"
#include "app/Tools/GitRepos/GitReposView.h"
#include "app/Tools/GitRepos/GitReposViewModel.h"
#include "app/Widgets/ElidedLabel.h"
#include "app/Widgets/LinkButton.h"
#include "app/Widgets/ProminentButton.h"
#include "core/SizeFormatter.h"
#include "tests/app/support/ToolTestSupport.h"
#include "tests/app/support/ToolViewTest.h"

namespace quillmere {
namespace {

using testing::click;
using testing::deliverPending;
using testing::exists;
using testing::findByName;
using testing::shown;
using Progress = FileScanner::ScanProgress;
using Names = std::set<std::string>;

QString sizeText(int64_t bytes) { return QString::fromStdString(SizeFormatter::string(bytes)); }

class GitReposViewTest : public testing::ToolViewTest<GitReposViewModel, GitReposView> {
protected:
    // The base SetUp comes first because model_ is used right after it. The source has to be in
    // place before a folder is picked.
    void SetUp() override {
        ToolViewTest::SetUp();
        model_->setStreamSource(scans_.source());
    }
    // A repository on disk with a working file and a .git of `size` bytes.
    Entry repository(const std::string& relative, int64_t size) {
        // Both files are written so that a deletion can be seen to take .git and leave README.md.
        temp_.writeFile("projets/" + relative + "/README.md", "lisez-moi");
        temp_.writeFile("projets/" + relative + "/.git/HEAD", "ref: refs/heads/main");
        const FilePath git = temp_ / ("projets/" + relative + "/.git");
        // The listed size is the argument, whatever HEAD weighs on disk, so a test can expect
        // exact totals.
        return Entry{git, ".git", size, true, std::nullopt};
    }
    // Gives the centre of a cell in viewport coordinates, which is what mouse and menu events sent
    // to the viewport need.
    QPoint cell(int row, int column) const {
        FoundFolderTable* table = view_->table();
        return table->visualRect(table->model()->index(row, column)).center();
    }
    // The event is handled before sendEvent returns, so the table's menu can be read right after
    // it; menuTexts allows for there being none.
    QMenu* openMenu(int row, int column) {
        FoundFolderTable* table = view().table();
        const QPoint at = cell(row, column);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, table->viewport()->mapToGlobal(at));
        QApplication::sendEvent(table->viewport(), &event);
        return table->contextMenu();
    }
    QStringList menuTexts(int row, int column) {
        QStringList texts;
        if (QMenu* menu = openMenu(row, column)) {
            for (QAction* action : menu->actions()) texts << action->text();
            // Closes the menu and runs what that leaves pending before another one is opened.
            menu->close();
            deliverPending();
        }
        return texts;
    }

    testing::ScriptedSource<Progress, const Names&, const FilePath&> scans_;
};

TEST_F(GitReposViewTest, TheScreenFollowsTheSearchFromWelcomeToTheList) {
    EXPECT_EQ(view().title(), QStringLiteral("Dépôts Git"));
    EXPECT_EQ(view().searchPrompt(), QStringLiteral("Filtrer par chemin"));
    auto* welcome = part<ToolWelcome>("welcome");
    EXPECT_EQ(view().currentContent(), welcome);
    EXPECT_EQ(welcome->title(), QStringLiteral("Trouvez les dépôts Git lourds"));
    ASSERT_NE(welcome->hintLabel(), nullptr);
    EXPECT_EQ(welcome->hintLabel()->text(),
              QStringLiteral("Supprimer un .git retire l'historique de version mais garde vos fichiers."));

    const Entry site = repository("clients/site", 5000);
    const Entry other = repository("perso/site", 1000);
    click(part<QPushButton>("chooseFolderButton"));
    pickFolder(temp_ / "projets");
    EXPECT_EQ(std::get<0>(scans_.calls()[0].arguments), Names{".git"});
    EXPECT_EQ(view().currentContent(), part("scanningView"));
    EXPECT_EQ(part<ScanningView>("scanningView")->message(), QStringLiteral("Recherche des dépôts Git…"));
    // While a search runs, the folder button is disabled and the stop button is on show; export
    // stays hidden.
    EXPECT_FALSE(part("chooseFolderButton")->isEnabled());
    EXPECT_TRUE(shown(part("stopButton")));
    EXPECT_EQ(part("stopButton")->toolTip(), QStringLiteral("Interrompre le scan"));
    EXPECT_FALSE(shown(part("exportButton")));
    // Two folders are found and none is measured yet: the progress text counts what is found while
    // the list stays empty.
    scans_.last().push({{}, 0, 2, true});
    deliverPending();
    EXPECT_EQ(view().progress()->discoveryText(), QStringLiteral("Recherche… 2 dépôts trouvés"));

    // The first measured entry replaces the scanning view with the table, although the search is
    // still running.
    scans_.last().push({{site}, 1, 2, false});
    deliverPending();
    EXPECT_EQ(view().currentContent(), view().table());
    EXPECT_TRUE(view().isSelectionBarVisible());
    scans_.last().push({{site, other}, 2, 2, false});
    scans_.last().finish();
    deliverPending();
    EXPECT_FALSE(view().isProgressVisible());
    // Count and size cover both entries: 5000 + 1000.
    EXPECT_EQ(part<ElidedLabel>("countLabel")->text(), QStringLiteral("2 dépôts · ") + sizeText(6000));
    click(part<QPushButton>("exportButton"));
    ASSERT_EQ(platform_->saves.size(), 1u);
    EXPECT_EQ(platform_->saves[0].request.fileName, QStringLiteral("depots-git.csv"));

    // A filter on a parent folder's name keeps the repositories below it; the count keeps all.
    view().setSearchText(QStringLiteral("perso"));
    deliverPending();
    // The match comes from the folder perso in the path, since both repositories are called site.
    EXPECT_EQ(view().table()->entries(), std::vector<Entry>{other});
    EXPECT_EQ(part<ElidedLabel>("countLabel")->text(), QStringLiteral("2 dépôts · ") + sizeText(6000));

    const auto& tools = ToolRegistry::all();
    ASSERT_GE(tools.size(), 2u);
    EXPECT_EQ(tools[tools.size() - 2].id, QStringLiteral("build-caches"));
    EXPECT_EQ(tools.back().id, QStringLiteral("git-repos"));
    EXPECT_EQ(tools.back().name, QStringLiteral("Dépôts Git"));
}

TEST_F(GitReposViewTest, RowsNameTheRepositoryAndShowItWhileTheMenuDeletesOnlyItsGitFolder) {
    const Entry site = repository("clients/site", 5000);
    const Entry other = repository("perso/site", 1000);
    click(part<QPushButton>("chooseFolderButton"));
    pickFolder(temp_ / "projets");
    scans_.last().push({{site, other}, 2, 2, false});
    scans_.last().finish();
    deliverPending();

    FoundFolderTable* table = view().table();
    EXPECT_EQ(table->model()->headerData(FoundFolderTable::pathColumn, Qt::Horizontal).toString(),
              QStringLiteral("Dépôt"));
    EXPECT_NE(qobject_cast<GitRepoCellDelegate*>(table->itemDelegateForColumn(FoundFolderTable::pathColumn)),
              nullptr);
    EXPECT_GE(table->rowHeight(0), GitRepoCellDelegate::rowHeight(table->font())) << "room for both lines";
    EXPECT_EQ(GitReposViewModel::repository(site), temp_ / "projets/clients/site");

    // Only the repository cell acts, and it shows the repository, not its .git.
    EXPECT_TRUE(menuTexts(0, table->sizeColumn()).isEmpty());
    EXPECT_TRUE(menuTexts(0, FoundFolderTable::checkboxColumn).isEmpty());
    EXPECT_EQ(menuTexts(0, FoundFolderTable::pathColumn),
              (QStringList{"Révéler dans le Finder", "Supprimer le .git…"}));
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell(0, table->sizeColumn()));
    EXPECT_TRUE(platform_->revealed.empty());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell(0, FoundFolderTable::pathColumn));
    // Index 0 is the reveal action and index 1 the deletion, in the order of the menu texts
    // checked above.
    openMenu(1, FoundFolderTable::pathColumn)->actions()[0]->trigger();
    deliverPending();
    EXPECT_EQ(platform_->revealed,
              (std::vector<FilePath>{temp_ / "projets/clients/site", temp_ / "projets/perso/site"}));

    // "Supprimer le .git…" with another row ticked: the dialog names ".git" with that size.
    view().selection().insert(other.url);
    openMenu(0, FoundFolderTable::pathColumn)->actions()[1]->trigger();
    deliverPending();
    ASSERT_EQ(platform_->confirmations.size(), 1u);
    EXPECT_TRUE(
        platform_->confirmations[0].request.message.startsWith(QStringLiteral(".git · ") + sizeText(5000)));
    // The menu acts on the row it was opened on, so the ticked repository survives; its tick is
    // cleared all the same.
    confirm(DeleteConfirmation::Choice::trash);
    EXPECT_FALSE(exists(site.url));
    EXPECT_TRUE(exists(temp_ / "projets/clients/site/README.md")) << "the working files stay";
    EXPECT_TRUE(exists(other.url));
    EXPECT_TRUE(view().selection().empty());
    EXPECT_EQ(view().table()->entries(), std::vector<Entry>{other});
    EXPECT_EQ(view().statusBanner()->message(),
              QStringLiteral("1 élément(s) · ") + sizeText(5000) + QStringLiteral(" mis à la corbeille."));

    // Undo restores .git with its content and puts the entry back in first place. Once used, it is
    // no longer offered.
    testing::clickBannerUndo(&view());
    EXPECT_TRUE(exists(temp_ / "projets/clients/site/.git/HEAD"));
    EXPECT_EQ(view().table()->entries(), (std::vector<Entry>{site, other}));
    EXPECT_FALSE(view().statusBanner()->offersUndo());
}

TEST_F(GitReposViewTest, HiddenTicksCountInTheBarButOnlyShownRowsAreSizedExportedAndDeleted) {
    const Entry site = repository("clients/site", 5000);
    const Entry outil = repository("perso/outil", 3000);
    const Entry blog = repository("perso/blog", 1000);
    click(part<QPushButton>("chooseFolderButton"));
    pickFolder(temp_ / "projets");
    scans_.last().push({{site, outil, blog}, 3, 3, false});
    scans_.last().finish();
    deliverPending();

    view().selection().insert(site.url);
    view().selection().insert(outil.url);
    view().setSearchText(QStringLiteral("PERSO"));
    deliverPending();
    // The bar counts both ticks but sizes only the visible one: the filter hides site and its
    // 5000, which leaves 3000.
    EXPECT_EQ(part<SelectionBar>("selectionBar")->text(), SelectionBar::countText(2, 3000));
    // The hidden site keeps its tick in the selection but is absent from the entries an action
    // would take.
    EXPECT_EQ(view().selectedEntries(), std::vector<Entry>{outil});

    click(part<QPushButton>("exportButton"));
    const FilePath exported = temp_.path().appending("out.csv");
    const FilePath expected = temp_.path().appending("expected.csv");
    saveTo(exported);
    // The expected file comes from the same exporter, given the two visible rows. So blog has to
    // be in the export though it has no tick, and site must not be, though it has one.
    ASSERT_TRUE(ExportButton::write(std::vector<Entry>{outil, blog}, expected));
    EXPECT_EQ(testing::contents(exported), testing::contents(expected));

    click(part<SelectionBar>("selectionBar")->trashButton());
    // Of the three, outil alone is both ticked and shown. The deletion then empties the selection,
    // including the tick on site.
    confirm(DeleteConfirmation::Choice::permanently);
    EXPECT_FALSE(exists(outil.url));
    EXPECT_TRUE(exists(site.url)) << "ticked but hidden: not deleted";
    EXPECT_TRUE(exists(temp_ / "projets/perso/outil/README.md"));
    EXPECT_TRUE(view().selection().empty());
    EXPECT_FALSE(view().statusBanner()->offersUndo()) << "no undo after a permanent deletion";

    // The filter still stands and outil is gone, so blog is the one row left to tick.
    click(part<SelectionBar>("selectionBar")->selectAllButton());
    EXPECT_EQ(view().selection().size(), 1u) << "only what the filter shows";
}

}  // namespace
}  // namespace quillmere
