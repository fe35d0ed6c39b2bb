#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Colors.h"
#include "app/ContentView.h"
#include "app/ProminentButton.h"
#include "app/ScanningView.h"
#include "app/Spinner.h"
#include "app/ToolPage.h"
#include "app/ToolWelcome.h"
#include "tests/app/support/AppTestEnvironment.h"

namespace quillmere {
namespace {

std::vector<FilePath> recents(int count) {
    std::vector<FilePath> result;
    for (int i = 0; i < count; ++i) result.push_back(FilePath("/home/u/projets/p" + std::to_string(i)));
    return result;
}

class ToolWelcomeTest : public ::testing::Test {
protected:
    void SetUp() override { testing::resetApplicationState(); }
    void TearDown() override { testing::resetApplicationState(); }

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

    std::vector<FilePath> opened_;
    int actions_ = 0;
};

TEST_F(ToolWelcomeTest, ShowsTheFirstFiveRecentFoldersInOrder) {
    for (const auto& [count, shown] : {std::pair{0, 0}, std::pair{3, 3}, std::pair{8, 5}}) {
        SCOPED_TRACE(count);
        auto screen = welcome(recents(count), true);
        ASSERT_EQ(int(screen->recentRows().size()), shown);
        EXPECT_EQ(screen->recentsSection() != nullptr, shown > 0) << "no title without rows";
        for (int i = 0; i < shown; ++i)
            EXPECT_EQ(screen->recentRows()[std::size_t(i)]->folder(), recents(count)[std::size_t(i)]);
        if (shown > 0) {
            const auto titles = screen->recentsSection()->findChildren<QLabel*>();
            ASSERT_FALSE(titles.isEmpty());
            EXPECT_EQ(titles.first()->text(), "Récents");
        }
    }
    auto withoutOpen = welcome(recents(3), false);
    EXPECT_TRUE(withoutOpen->recentRows().empty());
    EXPECT_EQ(withoutOpen->recentsSection(), nullptr);
}

TEST_F(ToolWelcomeTest, ARowNamesTheFolderOverItsParentPath) {
    const std::string longParent = "/home/u/" + std::string(300, 'x') + "/fin";
    auto screen = welcome({FilePath("/home/u/Photos 2024"), FilePath(longParent + "/dernier")}, true);
    const ToolWelcome::RecentRow* row = screen->recentRows()[0];
    EXPECT_EQ(row->name(), "Photos 2024");
    EXPECT_EQ(row->parentPath(), "/home/u");
    EXPECT_EQ(row->shownParentPath(), "/home/u");

    const ToolWelcome::RecentRow* deep = screen->recentRows()[1];
    EXPECT_EQ(deep->name(), "dernier");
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
    EXPECT_EQ(opened_.size(), 1u);
    EXPECT_EQ(screen->actionButton()->text(), "Choisir un dossier");
    EXPECT_EQ(screen->actionButton()->symbol(), "folder.badge.plus");
}

TEST_F(ToolWelcomeTest, TheHintIsOptional) {
    auto with = welcome({}, true);
    ASSERT_NE(with->hintLabel(), nullptr);
    EXPECT_EQ(with->hintLabel()->text(), "Astuce : cochez.");
    auto without = welcome({}, true, std::nullopt);
    EXPECT_EQ(without->hintLabel(), nullptr);
    EXPECT_EQ(without->title(), "Traquez les plus gros fichiers");
    EXPECT_EQ(without->message(), "Choisissez un dossier.");
}

TEST_F(ToolWelcomeTest, FiveRecentsAndAHintFitADefaultWindowWithoutScrolling) {
    // The screen as a tool shows it: in the detail of a window, under the header strip.
    const ToolDescriptor tool{
        QStringLiteral("large-files"), QStringLiteral("Gros fichiers"),
        QStringLiteral("doc.text.magnifyingglass"), [](SessionStore&) -> QWidget* {
            auto* page = new ToolPage;
            auto* layout = new QVBoxLayout(page);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(new ToolWelcome(
                QStringLiteral("doc.text.magnifyingglass"), QStringLiteral("Traquez les plus gros fichiers"),
                QStringLiteral("Choisissez un dossier pour lister les fichiers les plus "
                               "volumineux, où qu'ils se cachent dans l'arborescence."),
                QStringLiteral("Astuce : cochez plusieurs fichiers pour les supprimer."),
                QStringLiteral("Choisir un dossier"), [] {}, Colors::accent(), recents(8),
                [](const FilePath&) {}));
            return page;
        }};
    ContentView view({tool});
    view.setSelectedToolId(tool.id);
    view.show();
    struct Case {
        QSize window;
        bool scrolls;
        int margin;
        int spacing;
    };
    // Roomy: the screen as designed; the default size: closer together, all in view; the minimum
    // size: as close as allowed, and the rest scrolls.
    for (const Case& c :
         {Case{{900, 900}, false, 40, 22}, Case{{900, 600}, false, -1, -1}, Case{{700, 450}, true, 16, 12}}) {
        SCOPED_TRACE(c.window.height());
        view.resize(c.window);
        QCoreApplication::processEvents();
        auto* welcome = view.detailView()->findChild<ToolWelcome*>();
        ASSERT_NE(welcome, nullptr);
        QScrollBar* bar = welcome->findChild<QScrollArea*>()->verticalScrollBar();
        EXPECT_EQ(bar->maximum() > 0, c.scrolls);
        if (c.margin >= 0) {
            EXPECT_EQ(welcome->outerMargin(), c.margin);
            EXPECT_EQ(welcome->itemSpacing(), c.spacing);
        } else {
            EXPECT_LT(welcome->outerMargin(), 40);
            EXPECT_GE(welcome->outerMargin(), 16);
        }
    }
}

TEST(ScanningView, ShowsASpinnerOverItsMessage) {
    ScanningView view(QStringLiteral("Analyse en cours…"));
    view.resize(700, 450);
    view.show();
    EXPECT_EQ(view.message(), "Analyse en cours…");
    EXPECT_TRUE(view.spinner()->isSpinning());
    EXPECT_LT(view.spinner()->geometry().bottom(), view.height() / 2 + 20);
    view.hide();
    EXPECT_FALSE(view.spinner()->isSpinning());
}

}  // namespace
}  // namespace quillmere
