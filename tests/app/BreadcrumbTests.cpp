/*
 * Drives the breadcrumb as a real widget: each test builds a path and inspects the buttons,
 * chevrons, ellipses or scroll bar, and several click a folder to see what the callback receives.
 * Clicked urls are gathered in the fixture's `selected`, which outlives the widget even when a
 * callback deletes it. Tests that replace the path deliver Qt's pending events before looking
 * again, since deletion and layout may be put off until then.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <string>
#include <vector>

#include "app/Breadcrumb.h"
#include "app/Style/Colors.h"
#include "tests/app/support/AppTestEnvironment.h"

namespace quillmere {
namespace {

BreadcrumbItem item(const QString& name, const std::string& path) { return {name, FilePath(path)}; }

// The depth counts the root: deepPath(3) ends at /racine/dossier-1/dossier-2, and deepPath(31) at
// dossier-30. Shorter paths are prefixes of longer ones, so the same index gives the same url in
// both.
std::vector<BreadcrumbItem> deepPath(int depth) {
    std::vector<BreadcrumbItem> items{item("racine", "/racine")};
    std::string path = "/racine";
    for (int i = 1; i < depth; ++i) {
        const std::string name = "dossier-" + std::to_string(i);
        path += "/" + name;
        items.push_back(item(QString::fromStdString(name), path));
    }
    return items;
}

class BreadcrumbTest : public ::testing::Test {
protected:
    void SetUp() override { testing::resetApplicationState(); }
    void TearDown() override { testing::resetApplicationState(); }

    // Takes each visible label that is not an ellipsis for a chevron, so n folders should give n -
    // 1. The breadcrumb must be shown first: children of a hidden widget are not visible.
    static int visibleChevrons(const Breadcrumb& breadcrumb) {
        int count = 0;
        for (QLabel* label : breadcrumb.findChildren<QLabel*>()) {
            const bool mark = label == breadcrumb.leadingEllipsis() || label == breadcrumb.trailingEllipsis();
            count += label->isVisible() && !mark ? 1 : 0;
        }
        return count;
    }

    std::vector<FilePath> selected;
};

TEST_F(BreadcrumbTest, OnlyTheFoldersAboveTheCurrentOneAreLinks) {
    const std::vector<BreadcrumbItem> items{item("racine", "/racine"), item("A", "/racine/A"),
                                            item("B", "/racine/A/B")};
    Breadcrumb breadcrumb(items, [this](const FilePath& url) { selected.push_back(url); });
    breadcrumb.resize(500, breadcrumb.sizeHint().height());
    breadcrumb.show();

    const auto& buttons = breadcrumb.buttons();
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(visibleChevrons(breadcrumb), 2);
    const QColor accent = Colors::accent(breadcrumb.palette());
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(buttons[i]->text(), items[i].name);
        EXPECT_TRUE(buttons[i]->isEnabled());
        EXPECT_EQ(buttons[i]->font().weight(), QFont::Normal);
        EXPECT_EQ(buttons[i]->palette().color(QPalette::Active, QPalette::ButtonText), accent);
    }
    QAbstractButton* current = buttons[2];
    EXPECT_FALSE(current->isEnabled());
    EXPECT_EQ(current->font().weight(), QFont::DemiBold);
    // A disabled button draws with the Disabled colours, so that group is read; it must match
    // normal window text, not look greyed out.
    EXPECT_EQ(current->palette().color(QPalette::Disabled, QPalette::ButtonText),
              breadcrumb.palette().color(QPalette::Active, QPalette::WindowText));

    QTest::mouseClick(buttons[0], Qt::LeftButton);
    QTest::mouseClick(buttons[1], Qt::LeftButton);
    // The current folder is disabled, so this third click must add nothing to `selected`.
    QTest::mouseClick(current, Qt::LeftButton);
    EXPECT_EQ(selected, (std::vector<FilePath>{items[0].url, items[1].url}));
}

TEST_F(BreadcrumbTest, SingleAndEmptyPaths) {
    Breadcrumb breadcrumb({item("racine", "/racine")},
                          [this](const FilePath& url) { selected.push_back(url); });
    breadcrumb.show();
    ASSERT_EQ(breadcrumb.buttons().size(), 1u);
    EXPECT_EQ(visibleChevrons(breadcrumb), 0);
    EXPECT_FALSE(breadcrumb.buttons()[0]->isEnabled());
    EXPECT_EQ(breadcrumb.buttons()[0]->font().weight(), QFont::DemiBold);
    QTest::mouseClick(breadcrumb.buttons()[0], Qt::LeftButton);
    EXPECT_TRUE(selected.empty());

    breadcrumb.setItems({});
    // Objects released with deleteLater go when this event is delivered, and no event loop runs
    // here; old labels could otherwise still be counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(breadcrumb.buttons().empty());
    EXPECT_EQ(visibleChevrons(breadcrumb), 0);
    EXPECT_GE(breadcrumb.height(), 12);  // the row keeps its margins
}

TEST_F(BreadcrumbTest, AmpersandsShowAsTyped) {
    // No callback is needed, as nothing is clicked.
    Breadcrumb breadcrumb({item("Tom & Jerry", "/t"), item("R&D", "/t/r")}, nullptr);
    ASSERT_EQ(breadcrumb.buttons().size(), 2u);
    // Doubled, "&" is drawn rather than taken for a shortcut marker.
    EXPECT_EQ(breadcrumb.buttons()[0]->text(), "Tom && Jerry");
    EXPECT_EQ(breadcrumb.buttons()[1]->text(), "R&&D");
}

TEST_F(BreadcrumbTest, DeepPathsScrollToTheCurrentFolder) {
    Breadcrumb breadcrumb(deepPath(30), nullptr);
    breadcrumb.resize(320, breadcrumb.sizeHint().height());
    breadcrumb.show();
    // The scroll range depends on the final layout, so the window has to be up before it is read.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&breadcrumb));

    QScrollBar* bar = breadcrumb.scrollArea()->horizontalScrollBar();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(breadcrumb.scrollArea()->verticalScrollBar()->isVisible());
    // Without this the next check could pass as 0 == 0 on a row that does not scroll at all.
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    QWidget* viewport = breadcrumb.scrollArea()->viewport();
    const QAbstractButton* current = breadcrumb.buttons().back();
    // Mapped into the viewport's coordinates, which shows that the button is really in view and
    // not merely that the bar stands at its end.
    const QRect shown(current->mapTo(viewport, QPoint(0, 0)), current->size());
    EXPECT_TRUE(viewport->rect().contains(shown));

    // Going one level deeper keeps the new end in view.
    breadcrumb.setItems(deepPath(31));
    // Lets the posted layout work for the new path run before the scroll position is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), bar->maximum());
    // Fetched again because setItems changed the path; the earlier pointer belongs to the old row.
    const QAbstractButton* deeper = breadcrumb.buttons().back();
    EXPECT_TRUE(viewport->rect().contains(QRect(deeper->mapTo(viewport, QPoint(0, 0)), deeper->size())));

    // The cut start is marked, and the whole path is in the tooltip.
    EXPECT_TRUE(breadcrumb.leadingEllipsis()->isVisible());
    EXPECT_FALSE(breadcrumb.trailingEllipsis()->isVisible());
    EXPECT_TRUE(breadcrumb.toolTip().contains("/racine/dossier-1/dossier-2/"));
    EXPECT_TRUE(breadcrumb.toolTip().endsWith("dossier-30"));
    // At the other end of the range the marks must swap: nothing is cut on the left, the deeper
    // folders are cut on the right.
    bar->setValue(bar->minimum());
    EXPECT_FALSE(breadcrumb.leadingEllipsis()->isVisible());
    EXPECT_TRUE(breadcrumb.trailingEllipsis()->isVisible());

    // A path that fits has no mark.
    breadcrumb.setItems(deepPath(2));
    QCoreApplication::processEvents();
    EXPECT_FALSE(breadcrumb.leadingEllipsis()->isVisible());
    EXPECT_FALSE(breadcrumb.trailingEllipsis()->isVisible());
}

TEST_F(BreadcrumbTest, SelectingMayReplaceThePath) {
    // Filled in after construction, since the callback needs the widget's address; it runs only on
    // a click, when the pointer is set.
    Breadcrumb* target = nullptr;
    Breadcrumb breadcrumb(deepPath(4), [&](const FilePath& url) {
        selected.push_back(url);
        target->setItems(deepPath(2));  // the caller navigates up, and the path shrinks at once
    });
    target = &breadcrumb;
    breadcrumb.show();
    // The callback replaces the row while the clicked button is still handling its release, so
    // that button must survive until the click is over.
    QTest::mouseClick(breadcrumb.buttons()[1], Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // One entry only: shrinking the path from four folders to two must not report a second
    // selection.
    EXPECT_EQ(selected, std::vector<FilePath>{deepPath(2)[1].url});
    ASSERT_EQ(breadcrumb.buttons().size(), 2u);
    EXPECT_FALSE(breadcrumb.buttons()[1]->isEnabled());
    EXPECT_EQ(visibleChevrons(breadcrumb), 1);
}

TEST_F(BreadcrumbTest, SelectingMayDestroyTheBreadcrumb) {
    Breadcrumb* breadcrumb = nullptr;
    breadcrumb = new Breadcrumb(deepPath(3), [&](const FilePath& url) {
        selected.push_back(url);
        // The widget dies inside its own click. Nothing may touch it afterwards, so only
        // `selected` is checked below and no further delete follows.
        delete breadcrumb;
    });
    breadcrumb->show();
    QTest::mouseClick(breadcrumb->buttons()[0], Qt::LeftButton);
    EXPECT_EQ(selected, std::vector<FilePath>{deepPath(3)[0].url});
}

}  // namespace
}  // namespace quillmere
