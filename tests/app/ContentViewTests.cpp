/*
 * Builds a ContentView over a list of sample tools and checks that the sidebar selection, detail
 * page, header strip and splitter stay in step. A test selects a tool by a simulated click on a
 * sidebar row or through setSelectedToolId, then reads back the page, the header and the list. The
 * pages are fakes whose models are looked up in the view's store by tool id, so a model can
 * outlive the page built over it. Application state is reset before and after each test, and the
 * fake models before it.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QSplitter>
#include <QTest>

#include "app/ContentView.h"
#include "app/Shell/HeaderStrip.h"
#include "app/ToolRegistry.h"
#include "app/Widgets/ContentUnavailableView.h"
#include "tests/app/support/AppTestEnvironment.h"
#include "tests/app/support/FakeTools.h"

namespace quillmere {
namespace {

using testing::FakeToolView;

class ContentViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::resetApplicationState();
        testing::resetFakeModels();
    }
    void TearDown() override { testing::resetApplicationState(); }

    // Clicks the middle of a row, counted from 0. visualItemRect answers in viewport coordinates,
    // so the click goes to the viewport and not to the list widget around it.
    static void clickRow(ContentView& view, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QListWidget* list = view.sidebarList();
        const QRect rect = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, rect.center());
    }
};

TEST_F(ContentViewTest, SidebarListsToolsInOrderWithDashboardSelected) {
    ContentView view(testing::sampleTools());
    view.resize(900, 600);
    view.show();

    QListWidget* list = view.sidebarList();
    const QStringList expected{"Tableau de bord", "Espace disque",   "node_modules", "Gros fichiers",
                               "Doublons",        "Caches de build", "Dépôts Git"};
    // The count must be fatal when it differs, because the loop below indexes expected by the
    // list's own rows.
    ASSERT_EQ(list->count(), expected.size());
    for (int row = 0; row < list->count(); ++row) EXPECT_EQ(list->item(row)->text(), expected[row]);

    EXPECT_EQ(view.selectedToolId(), QStringLiteral("dashboard"));
    ASSERT_EQ(list->selectedItems().size(), 1);
    EXPECT_EQ(list->selectedItems().first()->text(), "Tableau de bord");
    auto* page = qobject_cast<FakeToolView*>(view.detailView());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->title(), "Tableau de bord");
    EXPECT_EQ(view.detailHeader()->title(), "Tableau de bord");

    // Row 3 is the fourth entry, "Gros fichiers": dashboard is 0, disk usage 1 and node_modules 2.
    clickRow(view, 3);
    EXPECT_EQ(view.selectedToolId(), QStringLiteral("large-files"));
    EXPECT_EQ(view.detailHeader()->title(), "Gros fichiers");
}

TEST_F(ContentViewTest, NoSelectionOrUnknownToolShowsTheEmptyState) {
    ContentView view(testing::sampleTools());
    view.show();

    // A fatal assertion inside this lambda leaves the lambda alone, so it protects the reads of
    // empty but the test carries on after the call.
    auto expectEmptyState = [&] {
        auto* empty = qobject_cast<ContentUnavailableView*>(view.detailView());
        ASSERT_NE(empty, nullptr);
        EXPECT_EQ(empty->symbol(), "sidebar.left");
        EXPECT_EQ(empty->title(), "Aucun outil sélectionné");
        EXPECT_EQ(empty->description(), "Choisissez un outil dans la barre latérale.");
        EXPECT_TRUE(view.sidebarList()->selectedItems().isEmpty());
        EXPECT_FALSE(view.detailHeader()->searchField()->isVisible());
    };

    // Ctrl+click on the selected row clears the selection, as in any list.
    clickRow(view, 0, Qt::ControlModifier);
    EXPECT_EQ(view.selectedToolId(), std::nullopt);
    expectEmptyState();

    // Only the capital D differs from a listed id. An unknown id must end in the same state as no
    // selection, with no row left highlighted.
    view.setSelectedToolId(QStringLiteral("Dashboard"));  // ids compare exactly
    expectEmptyState();

    // The registry lists only the tools that exist; a window over it still opens on "dashboard".
    ContentView real(ToolRegistry::all());
    EXPECT_EQ(real.selectedToolId(), QStringLiteral("dashboard"));
    EXPECT_EQ(real.sidebarList()->count(), int(ToolRegistry::all().size()));
}

TEST_F(ContentViewTest, EachSelectionBuildsAFreshViewOverTheSurvivingModel) {
    ContentView view(testing::sampleTools());
    view.show();

    view.setSelectedToolId(QStringLiteral("large-files"));
    // QPointer turns null when its widget is destroyed, so the later release check never reads a
    // dead object.
    QPointer<FakeToolView> first = qobject_cast<FakeToolView*>(view.detailView());
    ASSERT_TRUE(first);
    // Two marks with different lifetimes: results is written to the model, the tick to the page
    // itself. After a rebuild 42 must still be there and the tick must not.
    first->model().results = 42;
    first->tick()->setChecked(true);

    // The selected row again: nothing is rebuilt.
    clickRow(view, 3);
    EXPECT_EQ(view.detailView(), first.data());
    EXPECT_TRUE(first->tick()->isChecked());

    clickRow(view, 4);
    // No event loop is run by the test in between, so the old page has to be gone by the time the
    // click returns.
    EXPECT_TRUE(first.isNull()) << "the previous view is released";
    clickRow(view, 3);
    auto* again = qobject_cast<FakeToolView*>(view.detailView());
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->tick()->isChecked()) << "view state starts afresh";
    EXPECT_EQ(again->model().results, 42) << "the model stays in the store";
    // Comparing addresses shows that the page uses the stored model itself and not a copy that
    // also holds 42.
    EXPECT_EQ(&again->model(), &testing::fakeModel(view.store(), QStringLiteral("large-files")));
}

TEST_F(ContentViewTest, HeaderStripFollowsThePageTitleAndSearch) {
    ContentView view(testing::sampleTools());
    view.show();

    // This pointer is used across every selection below, so the strip must keep the same line edit
    // when the tool changes.
    QLineEdit* field = view.detailHeader()->searchField();
    EXPECT_FALSE(field->isVisible()) << "the dashboard has no search field";

    view.setSelectedToolId(QStringLiteral("duplicates"));
    ASSERT_TRUE(field->isVisible());
    EXPECT_EQ(field->placeholderText(), "Filtrer par chemin");
    QTest::keyClicks(field, "photos");
    // Typing in the header reaches the model of the tool on show. That stored text is what the
    // return to this tool reads back further down.
    EXPECT_EQ(testing::fakeModel(view.store(), "duplicates").searchText, "photos");

    view.setSelectedToolId(QStringLiteral("disk-usage"));
    EXPECT_EQ(field->placeholderText(), "Filtrer par nom");
    // Each tool has its own search text: "photos" must not leak from the duplicates page into this
    // one.
    EXPECT_EQ(field->text(), "");
    // Screen readers hear the field's purpose, and its symbol and clear button have names too.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(field)->text(QAccessible::Name), "Filtrer par nom");
    for (QAction* action : field->actions()) EXPECT_FALSE(action->text().isEmpty());
    view.setSelectedToolId(QStringLiteral("duplicates"));
    EXPECT_EQ(field->text(), "photos") << "the rebuilt view shows what its model kept";

    auto* page = qobject_cast<FakeToolView*>(view.detailView());
    // The page changes its title after it was selected, so the header has to follow later changes
    // and not just read the title once.
    page->setTitle("Doublons (3)");
    EXPECT_EQ(view.detailHeader()->title(), "Doublons (3)");
}

TEST_F(ContentViewTest, SidebarNeverNarrowerThan200) {
    ContentView view(testing::sampleTools());
    view.resize(ContentView::minimumContentWidth, ContentView::minimumContentHeight);
    view.show();
    EXPECT_GE(view.sidebar()->width(), 200);
    auto* splitter = view.findChild<QSplitter*>();
    ASSERT_NE(splitter, nullptr);
    // Asks for 50 pixels for the sidebar, well under the floor of 200; the splitter has to hold
    // the minimum against a request from code as well as against a narrow window.
    splitter->setSizes({50, 650});
    EXPECT_GE(view.sidebar()->width(), 200);
}

// Drags the splitter's handle as a user does, far past either end.
void dragHandle(QSplitter& splitter, int dx) {
    // Handle 0 of a QSplitter is always hidden; handle 1 is the one between the first two widgets.
    QSplitterHandle* handle = splitter.handle(1);
    const QPoint start = handle->rect().center();
    const QPoint end = start + QPoint(dx, 0);
    // A press and a release name the button that changed, while a move names none and reports the
    // left button as held. Without that held button the splitter handle ignores the move.
    QMouseEvent press(QEvent::MouseButtonPress, start, handle->mapToGlobal(start), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent move(QEvent::MouseMove, end, handle->mapToGlobal(end), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, end, handle->mapToGlobal(end), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers at once and in order, so the drag has been handled when this function
    // returns and the events may live on the stack.
    QCoreApplication::sendEvent(handle, &press);
    QCoreApplication::sendEvent(handle, &move);
    QCoreApplication::sendEvent(handle, &release);
}

TEST_F(ContentViewTest, SplitterDraggedToItsLimitsKeepsBothColumnsUsable) {
    ContentView view(testing::sampleTools());
    auto* splitter = view.findChild<QSplitter*>();
    ASSERT_NE(splitter, nullptr);
    // One view serves all three sizes, so each later pass starts from a splitter left at its far
    // left limit.
    for (const QSize size : {QSize(ContentView::minimumContentWidth, ContentView::minimumContentHeight),
                             QSize(900, 600), QSize(1400, 800)}) {
        SCOPED_TRACE(size.width());
        view.resize(size);
        view.show();
        // 2000 pixels is more than the widest window here, 1400, so the drag hits its limit at
        // every size.
        dragHandle(*splitter, 2000);
        const QWidget* detail = splitter->widget(1);
        EXPECT_GE(detail->width(), ContentView::detailMinimumWidth);
        // Sidebar, handle and detail must add up to the window width exactly. A larger sum would
        // mean a column pushed out of sight, a smaller one an unused gap.
        EXPECT_EQ(view.sidebar()->width() + splitter->handleWidth() + detail->width(), size.width())
            << "the detail takes the rest, no more";
        dragHandle(*splitter, -2000);
        EXPECT_GE(view.sidebar()->width(), ContentView::sidebarMinimumWidth);
        EXPECT_EQ(view.sidebar()->width() + splitter->handleWidth() + splitter->widget(1)->width(),
                  size.width());
    }
}

}  // namespace
}  // namespace quillmere
