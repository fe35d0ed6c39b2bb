/*
 * Opens the real main window on each tool at three sizes and measures how its toolbar shares out
 * the width. Each case fills a tool's model through a scripted stream, selects the tool and
 * delivers the pending events, so the toolbar is in its loaded state before anything is measured.
 * The checks then follow the order in which things give way: first the flexible space, then the
 * count's text, then the buttons' labels. Keyboard order and the selection bar are checked on the
 * same window.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/ContentView.h"
#include "app/ListTool/ListToolFrame.h"
#include "app/SelectionBar.h"
#include "app/SessionStore.h"
#include "app/Shell/MainWindow.h"
#include "app/ToolRegistry.h"
#include "app/Widgets/ElidedLabel.h"
#include "app/Widgets/LinkButton.h"
#include "app/Widgets/ToolbarButton.h"
#include "app/Widgets/ToolbarLayout.h"
#include "core/DuplicateFinder.h"
#include "tests/app/support/AppTestEnvironment.h"
#include "tests/app/support/ScriptedStream.h"

namespace quillmere {
namespace {

using namespace std::chrono;
using Progress = FileScanner::ScanProgress;

Entry entry(const std::string& path, int64_t size, bool folder, std::optional<Entry::Date> modified = {}) {
    const FilePath url(path);
    return Entry{url, url.lastComponent(), size, folder, modified};
}

// Lists the ten folders of a folder search, three of them old enough for "Supprimer anciens".
std::vector<Entry> foundFolders(const std::string& name) {
    std::vector<Entry> entries;
    for (int i = 0; i < 10; ++i) {
        // Folders 0 to 2 are 400 days old and the other seven 2 days.
        const auto age = hours(24 * (i < 3 ? 400 : 2));
        // Sizes fall by 97 million bytes per folder, from 1,412,000,000 for the first to
        // 539,000,000 for the last, so they are all different and already in descending order.
        entries.push_back(entry("/home/camille/Projets/projet-" + std::to_string(i) + "/" + name,
                                1'412'000'000 - int64_t(i) * 97'000'000, true, system_clock::now() - age));
    }
    return entries;
}

// Each tool's model, loaded with a list, so its toolbar shows everything it has when loaded.
struct ToolCase {
    const char* id;
    std::function<void(SessionStore&)> load;
};

// Shared by the tools that look for folders by name: it sets the source, opens a root so that the
// model asks for a stream, then pushes one complete result and ends it. The model shows the result
// only once the caller delivers pending events.
template <class Model>
void searchFolders(Model& model, const std::string& name) {
    testing::ScriptedSource<Progress, const std::set<std::string>&, const FilePath&> searches;
    model.setStreamSource(searches.source());
    model.open(FilePath("/home/camille/Projets"));
    std::vector<Entry> found = foundFolders(name);
    searches.last().push(Progress{found, int64_t(found.size()), int64_t(found.size()), false});
    searches.last().finish();
}

const std::vector<ToolCase>& toolCases() {
    // Built on first use and never destroyed, so references to its elements stay valid until the
    // process ends, whatever the order of static destruction. The order of the cases gives the
    // index used as the test parameter.
    static const auto& cases = *new std::vector<ToolCase>{
        {"disk-usage",
         [](SessionStore& store) {
             testing::ScriptedSource<Progress, const FilePath&, bool> listings;
             store.diskUsage.setStreamSource(listings.source());
             store.diskUsage.setCacheInvalidation([](const FilePath&) {});
             store.diskUsage.open(FilePath("/home/camille"));
             std::vector<Entry> children;
             // Even numbers are folders and odd ones files, with sizes from 48 down to 37 billion
             // bytes, so the list mixes both kinds.
             for (int i = 0; i < 12; ++i)
                 children.push_back(entry("/home/camille/dossier-" + std::to_string(i),
                                          48'000'000'000 - int64_t(i) * 1'000'000'000, i % 2 == 0));
             listings.last().push(Progress{children, 12, 12, false});
             listings.last().finish();
         }},
        {"node-modules", [](SessionStore& store) { searchFolders(store.nodeModules, "node_modules"); }},
        {"large-files",
         [](SessionStore& store) {
             testing::ScriptedSource<Progress, const FilePath&, int64_t> walks;
             store.largeFiles.setStreamSource(walks.source());
             store.largeFiles.open(FilePath("/home/camille"));
             std::vector<Entry> files;
             // Each file is one byte smaller than the one before, which keeps the sizes distinct
             // while they all read as large. The walk reports far more files than it lists, giving
             // the toolbar long figures to fit.
             for (int i = 0; i < 100; ++i)
                 files.push_back(
                     entry("/home/camille/f" + std::to_string(i) + ".iso", 8'412'000'000 - i, false));
             walks.last().push(Progress{files, 412'977, 412'977, false});
             walks.last().finish();
         }},
        {"duplicates",
         [](SessionStore& store) {
             using DuplicateProgress = DuplicateFinder::DuplicateProgress;
             testing::ScriptedSource<DuplicateProgress, const FilePath&, int64_t> searches;
             store.duplicates.setStreamSource(searches.source());
             store.duplicates.open(FilePath("/home/camille"));
             std::vector<DuplicateGroup> groups;
             // Each group holds two entries of the same name and size in different folders, the
             // smallest group that has a copy to spare.
             for (int i = 0; i < 12; ++i) {
                 const std::string name = "copie-" + std::to_string(i) + ".iso";
                 groups.emplace_back(
                     name, std::vector<Entry>{entry("/home/camille/a/" + name, 5'700'000'000, false),
                                              entry("/home/camille/b/" + name, 5'700'000'000, false)});
             }
             searches.last().push(DuplicateProgress(182'340, groups, DuplicateProgress::Phase::done, false));
             searches.last().finish();
         }},
        {"build-caches", [](SessionStore& store) { searchFolders(store.buildCaches, "node_modules"); }},
        {"git-repos", [](SessionStore& store) { searchFolders(store.gitRepos, ".git"); }},
    };
    return cases;
}

// The parameter pairs an index into toolCases() with a window size. Application state is reset on
// both sides of each case, so that one tool's session cannot change the widths measured for the
// next.
class ToolbarFitTest : public ::testing::TestWithParam<std::tuple<std::size_t, QSize>> {
protected:
    void SetUp() override { testing::resetApplicationState(); }
    void TearDown() override { testing::resetApplicationState(); }
};

// The first line as drawn, after eliding. value(0) gives an empty string when the label draws no
// line at all, which is how a count with no room left is recognised below.
QString shownText(const ElidedLabel* label) { return label->displayedLines().value(0); }

TEST_P(ToolbarFitTest, TheRowGivesWayInOrderAndEndsAtTheRightMargin) {
    const ToolCase& tool = toolCases()[std::get<0>(GetParam())];
    const QSize size = std::get<1>(GetParam());
    SCOPED_TRACE(std::string(tool.id) + " at " + std::to_string(size.width()) + "×" +
                 std::to_string(size.height()));

    MainWindow window(ToolRegistry::all());
    window.resize(size);
    window.show();
    // The model is loaded before its tool is selected, and both take effect on screen once the
    // pending events are delivered; measuring earlier would see an unfinished toolbar.
    tool.load(window.contentView()->store());
    window.contentView()->setSelectedToolId(QString::fromLatin1(tool.id));
    testing::deliverPending();
    ASSERT_EQ(window.size(), size) << "the toolbar never makes the window grow";

    auto* frame = qobject_cast<ListToolFrame*>(window.contentView()->detailView());
    ASSERT_NE(frame, nullptr);
    auto* holder = frame->findChild<QWidget*>(QStringLiteral("toolbar"));
    auto* row = qobject_cast<ToolbarLayout*>(holder->layout());
    ASSERT_NE(row, nullptr);
    const int margin = row->contentsMargins().left();
    const int spacing = row->spacing();

    // Hidden widgets keep an old geometry that means nothing for the row, so only visible ones are
    // measured.
    std::vector<QWidget*> shown;
    for (QWidget* widget : row->widgets()) {
        if (widget->isVisible()) shown.push_back(widget);
    }
    auto* count = frame->findChild<ElidedLabel*>(QStringLiteral("countLabel"));
    ASSERT_TRUE(count->isVisible()) << "loaded: export and count show";
    ASSERT_EQ(shown.back(), count);

    // Left to right, apart, inside the margins; the trailing group ends at the right margin.
    int leadingEnd = margin;
    // Zero means that no trailing widget has been met yet; only the first one sets the start of
    // the group.
    int trailingStart = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const QRect place = shown[i]->geometry();
        EXPECT_GE(place.left(), margin) << shown[i]->objectName().toStdString();
        if (i > 0) {
            // QRect::right() is the last pixel inside the rectangle, hence the + 1. A widget at 12
            // with a width of 30 has right() 41, so with a spacing of 8 the next may start at 50
            // at the earliest.
            EXPECT_GE(place.left(), shown[i - 1]->geometry().right() + 1 + spacing);
        }
        // A negative index means that the widget is not in the leading group, so it belongs to the
        // trailing one.
        if (row->indexOf(ToolbarLayout::Group::leading, shown[i]) >= 0) {
            leadingEnd = place.right() + 1;
        } else if (trailingStart == 0) {
            trailingStart = place.left();
        }
    }
    EXPECT_EQ(count->geometry().right() + 1, holder->width() - margin) << "flush right";
    // What remains between the two groups beyond the normal spacing: with the leading group ending
    // at 250, the trailing one starting at 300 and a spacing of 8, 42 pixels are blank.
    const int blank = trailingStart - leadingEnd - spacing;
    EXPECT_GE(blank, 0);

    // A button shows its whole text or its symbol alone, never a cut text.
    bool anyCompact = false;
    for (QWidget* widget : shown) {
        if (auto* button = qobject_cast<ToolbarButton*>(widget)) {
            EXPECT_TRUE(button->isCompact() ? button->text().isEmpty() : button->text() == button->fullText())
                << button->objectName().toStdString();
            // The width must match the chosen form exactly; anything between the two would be a
            // squeezed label or a stretched symbol.
            EXPECT_EQ(button->width(), button->isCompact() ? button->compactWidth() : button->fullWidth());
            anyCompact = anyCompact || button->isCompact();
        }
    }
    // The drawn line equals the full text only when nothing was elided.
    const bool countWhole = shownText(count) == count->text();
    if (row->sizeHint().width() <= holder->width()) {
        EXPECT_FALSE(anyCompact) << "the whole row fits: nothing gives way";
        EXPECT_TRUE(countWhole);
    }
    if (!countWhole) {
        EXPECT_EQ(blank, 0) << "the count is cut only once the flexible space is gone";
    }
    // The converse of the order of giving way is not required: a cut count may well stand beside
    // buttons that still show their labels.
    if (anyCompact) {
        EXPECT_FALSE(shownText(count).isEmpty()) << "buttons give way after the count";
    }
    if (size.width() >= 1920) {
        EXPECT_FALSE(anyCompact || !countWhole);
    }

    // Tab reaches the toolbar first, in the order it shows, then the rest of the screen.
    QStringList layoutOrder;
    // A widget that takes focus counts itself; one that does not may hold parts that do, and those
    // are listed in its place.
    for (QWidget* widget : shown) {
        if (widget->focusPolicy() != Qt::NoFocus) {
            layoutOrder << widget->objectName();
            continue;
        }
        for (QWidget* part : widget->findChildren<QWidget*>()) {  // the display mode's segments
            if (part->focusPolicy() != Qt::NoFocus) layoutOrder << part->objectName();
        }
    }
    QStringList focusOrder;
    // Walks the focus chain from the frame and stops after as many widgets as the toolbar offers,
    // so whatever follows the toolbar is not compared. The chain is circular, so coming back to
    // the frame also ends the walk.
    for (QWidget* focus = frame->nextInFocusChain(); focus != frame && focusOrder.size() < layoutOrder.size();
         focus = focus->nextInFocusChain()) {
        // The chain runs through the whole window, hidden and unfocusable widgets included; only
        // those that Tab would really stop at inside the frame are kept.
        if (frame->isAncestorOf(focus) && focus->focusPolicy() != Qt::NoFocus && focus->isVisible())
            focusOrder << focus->objectName();
    }
    EXPECT_EQ(focusOrder, layoutOrder);

    // The selection bar's link is cut only once its hint has given way.
    auto* bar = frame->findChild<SelectionBar*>(QStringLiteral("selectionBar"));
    ASSERT_TRUE(bar->isVisible());
    LinkButton* link = bar->selectAllButton();
    ASSERT_TRUE(link->isVisible());
    // A link shown whole says nothing about the hint, which may be visible or not.
    if (link->shownText() != link->text()) {
        EXPECT_FALSE(bar->findChild<ElidedLabel*>()->isVisible()) << link->text().toStdString();
    }
}

// Six tools at three sizes make 18 cases. The range must grow with toolCases(), or an added tool
// would go untested.
INSTANTIATE_TEST_SUITE_P(SixToolsThreeSizes, ToolbarFitTest,
                         ::testing::Combine(::testing::Range<std::size_t>(0, 6),
                                            ::testing::Values(QSize(700, 450), QSize(900, 600),
                                                              QSize(1920, 1080))),
                         [](const ::testing::TestParamInfo<ToolbarFitTest::ParamType>& param) {
                             std::string name = toolCases()[std::get<0>(param.param)].id;
                             // Test names may hold only letters, digits and underscores, so
                             // "disk-usage" at a width of 700 becomes disk_usage_700.
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name + "_" + std::to_string(std::get<1>(param.param).width());
                         });

}  // namespace
}  // namespace quillmere
