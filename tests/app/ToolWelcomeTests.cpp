/*
 * Tests the welcome screen that a tool shows before a folder is chosen, first alone and then
 * inside the main window. The fixture builds screens whose callbacks record what was clicked, so a
 * test can click a row or the button and compare the records. The window test fills the shared
 * recent folders before it creates any window, then takes each tool except the dashboard through
 * three sizes and checks that everything fits. The last test covers the spinner of the scanning
 * view.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ContentView.h"
#include "app/RecentFolders.h"
#include "app/ScanningView.h"
#include "app/Shell/MainWindow.h"
#include "app/Style/Colors.h"
#include "app/ToolRegistry.h"
#include "app/ToolWelcome.h"
#include "app/Widgets/ProminentButton.h"
#include "app/Widgets/Spinner.h"
#include "tests/app/support/AppTestEnvironment.h"

namespace quillmere {
namespace {

// Gives paths ending in p0, p1 and so on, so both the order and the number of the rows can be
// checked.
std::vector<FilePath> recents(int count) {
    std::vector<FilePath> result;
    for (int i = 0; i < count; ++i) result.push_back(FilePath("/home/u/projets/p" + std::to_string(i)));
    return result;
}

class ToolWelcomeTest : public ::testing::Test {
protected:
    void SetUp() override { testing::resetApplicationState(); }
    void TearDown() override { testing::resetApplicationState(); }

    // Without withOpen, the open callback stays an empty std::function, which is how a caller asks
    // for no recent folders. The callbacks hold this fixture, so a screen must not outlive the
    // test that made it.
    std::unique_ptr<ToolWelcome> welcome(std::vector<FilePath> folders, bool withOpen,
                                         std::optional<QString> hint = QStringLiteral("Astuce : cochez.")) {
        std::function<void(const FilePath&)> open;
        if (withOpen) open = [this](const FilePath& folder) { opened_.push_back(folder); };
        auto made = std::make_unique<ToolWelcome>(
            QStringLiteral("doc.text.magnifyingglass"), QStringLiteral("Traquez les plus gros fichiers"),
            QStringLiteral("Choisissez un dossier."), hint, QStringLiteral("Choisir un dossier"),
            [this] { ++actions_; }, Colors::accent(), std::move(folders), std::move(open));
        made->resize(900, 900);
        made->show();
        return made;
    }

    // Folders passed to the open callback, in the order of the clicks.
    std::vector<FilePath> opened_;
    int actions_ = 0;
};

TEST_F(ToolWelcomeTest, ShowsTheFirstFiveRecentFoldersInOrder) {
    // Pairs of folders given and rows expected: none, fewer than the limit, and more than it,
    // where 8 folders give 5 rows.
    for (const auto& [count, shown] : {std::pair{0, 0}, std::pair{3, 3}, std::pair{8, 5}}) {
        SCOPED_TRACE(count);
        auto screen = welcome(recents(count), true);
        ASSERT_EQ(int(screen->recentRows().size()), shown);
        EXPECT_EQ(screen->recentsSection() != nullptr, shown > 0) << "no title without rows";
        for (int i = 0; i < shown; ++i)
            EXPECT_EQ(screen->recentRows()[std::size_t(i)]->folder(), recents(count)[std::size_t(i)]);
        if (shown > 0) {
            // Relies on the title being the first label found in the section.
            const auto titles = screen->recentsSection()->findChildren<QLabel*>();
            ASSERT_FALSE(titles.isEmpty());
            EXPECT_EQ(titles.first()->text(), "Récents");
        }
    }
    // Three folders are given, but with nothing to open them neither the rows nor their title
    // appear.
    auto withoutOpen = welcome(recents(3), false);
    EXPECT_TRUE(withoutOpen->recentRows().empty());
    EXPECT_EQ(withoutOpen->recentsSection(), nullptr);
}

TEST_F(ToolWelcomeTest, ARowNamesTheFolderOverItsParentPath) {
    // A parent path of 312 characters, far too long for a row, with a recognisable start and end.
    const std::string longParent = "/home/u/" + std::string(300, 'x') + "/fin";
    auto screen = welcome({FilePath("/home/u/Photos 2024"), FilePath(longParent + "/dernier")}, true);
    const ToolWelcome::RecentRow* row = screen->recentRows()[0];
    EXPECT_EQ(row->name(), "Photos 2024");
    EXPECT_EQ(row->parentPath(), "/home/u");
    EXPECT_EQ(row->shownParentPath(), "/home/u");

    const ToolWelcome::RecentRow* deep = screen->recentRows()[1];
    EXPECT_EQ(deep->name(), "dernier");
    // The path is cut in the middle: both the home folder and the last component stay readable
    // around the ellipsis.
    const QString shown = deep->shownParentPath();
    EXPECT_TRUE(shown.startsWith("/home/u/x")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("x/fin")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("…")));
    EXPECT_LE(deep->width(), 360);
}

TEST_F(ToolWelcomeTest, RowsOpenTheirFolderAndTheButtonRunsTheAction) {
    auto screen = welcome(recents(8), true);
    QTest::mouseClick(screen->recentRows()[2], Qt::LeftButton);
    EXPECT_EQ(opened_, std::vector<FilePath>{recents(8)[2]});
    QTest::mouseClick(screen->actionButton(), Qt::LeftButton);
    EXPECT_EQ(actions_, 1);
    // The row and the button have separate callbacks, so pressing the button adds no folder.
    EXPECT_EQ(opened_.size(), 1u);
    EXPECT_EQ(screen->actionButton()->text(), "Choisir un dossier");
    EXPECT_EQ(screen->actionButton()->symbol(), "folder.badge.plus");
}

TEST_F(ToolWelcomeTest, TheHintIsOptional) {
    // The hint shows even with no recent folders at all; the two parts do not depend on each
    // other.
    auto with = welcome({}, true);
    ASSERT_NE(with->hintLabel(), nullptr);
    EXPECT_EQ(with->hintLabel()->text(), "Astuce : cochez.");
    auto without = welcome({}, true, std::nullopt);
    EXPECT_EQ(without->hintLabel(), nullptr);
    EXPECT_EQ(without->title(), "Traquez les plus gros fichiers");
    EXPECT_EQ(without->message(), "Choisissez un dossier.");
}

TEST_F(ToolWelcomeTest, EveryToolsWelcomeFitsTheWindowWithFiveRecentsWithoutScrolling) {
    // Five folders fill all the rows a screen can show. One has a long path and one an accented
    // name, so the fit is tested with awkward texts too.
    for (const char* folder :
         {"/home/u", "/home/u/Téléchargements",
          "/media/u/Disque externe/Archives/Sauvegardes/2023/Ordinateur portable/Documents", "/home/u/Photos",
          "/home/u/Projets"}) {
        RecentFolders::shared().add(FilePath(folder));
    }
    // What is expected at one window size. At 900 by 600, for example, the recents stand beside
    // the rest, with a margin of 16 and a spacing of 12.
    struct Case {
        QSize window;
        bool sideBySide;
        int margin;
        int spacing;
    };
    // Roomy: the screen as designed, one column; the default and the minimum sizes: the recents
    // beside the rest, as close together as allowed, all in view.
    const Case cases[]{{{900, 900}, false, 40, 22}, {{900, 600}, true, 16, 12}, {{700, 450}, true, 16, 12}};
    for (const ToolDescriptor& tool : ToolRegistry::all()) {
        if (tool.id == QLatin1String("dashboard")) continue;
        // Each tool gets a new window, which is then taken through the sizes from largest to
        // smallest, so the layout has to switch to two columns while it is shown.
        MainWindow window(ToolRegistry::all());
        window.contentView()->setSelectedToolId(tool.id);
        window.show();
        for (const Case& c : cases) {
            SCOPED_TRACE(tool.id.toStdString() + " at " + std::to_string(c.window.width()) + "×" +
                         std::to_string(c.window.height()));
            window.resize(c.window);
            // The new size reaches the nested layouts through events, so measuring before this
            // could read the previous arrangement.
            QCoreApplication::processEvents();
            auto* welcome = window.contentView()->detailView()->findChild<ToolWelcome*>();
            ASSERT_NE(welcome, nullptr);
            ASSERT_TRUE(welcome->isVisible());
            EXPECT_EQ(welcome->recentRows().size(), ToolWelcome::shownRecents);
            // A maximum of 0 means that the content is no taller than the visible area.
            EXPECT_EQ(welcome->findChild<QScrollArea*>()->verticalScrollBar()->maximum(), 0)
                << "no scrolling";
            EXPECT_EQ(welcome->isSideBySide(), c.sideBySide);
            EXPECT_EQ(welcome->outerMargin(), c.margin);
            EXPECT_EQ(welcome->itemSpacing(), c.spacing);
            // Nothing cut at the sides either: the tip and the rows keep inside the screen.
            for (const QWidget* part : {static_cast<const QWidget*>(welcome->hintLabel()),
                                        static_cast<const QWidget*>(welcome->recentRows().back())}) {
                // The parts sit inside nested widgets, so their position is translated to the
                // screen's coordinates before it is compared with the screen's rectangle.
                const QRect place(part->mapTo(welcome, QPoint(0, 0)), part->size());
                EXPECT_TRUE(welcome->rect().contains(place)) << part->metaObject()->className();
            }
        }
    }
}

TEST(ScanningView, ShowsASpinnerOverItsMessage) {
    ScanningView view(QStringLiteral("Analyse en cours…"));
    view.resize(700, 450);
    view.show();
    EXPECT_EQ(view.message(), "Analyse en cours…");
    EXPECT_TRUE(view.spinner()->isSpinning());
    // With a height of 450 the limit is 225 + 20 = 245, which keeps the spinner from sitting well
    // below the middle.
    EXPECT_LT(view.spinner()->geometry().bottom(), view.height() / 2 + 20);
    // Spinning follows visibility: hiding the view is enough to stop it.
    view.hide();
    EXPECT_FALSE(view.spinner()->isSpinning());
}

}  // namespace
}  // namespace quillmere
