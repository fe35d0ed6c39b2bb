/*
 * Tests the bar that sums up a selection, the checkboxes that edit it and the SelectionSet they
 * share. The bar is given a count and a size and reports clicks through callbacks; it does not
 * change its own numbers. Checkboxes work on the set directly and follow its changed signal. The
 * palette test renders real widgets and measures their pixels, using the colour helpers defined in
 * the middle.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>

#include <algorithm>
#include <cmath>

#include "app/EntryTable.h"
#include "app/ListTool/SelectionSet.h"
#include "app/SelectionBar.h"
#include "app/SelectionCheckbox.h"
#include "app/Widgets/LinkButton.h"
#include "app/Widgets/ProminentButton.h"
#include "core/SizeFormatter.h"
#include "tests/app/support/AppTestEnvironment.h"

namespace quillmere {
namespace {

// Counts the bar's callbacks. The counters start at zero for each test, since the framework builds
// a new fixture object every time.
class SelectionBarTest : public ::testing::Test {
protected:
    void SetUp() override { testing::resetApplicationState(); }
    void TearDown() override { testing::resetApplicationState(); }

    // The callbacks capture the fixture, so the returned bar must not outlive it. The bar is shown
    // at once because isVisible is false for the children of a hidden window.
    std::unique_ptr<SelectionBar> bar(int64_t count, int64_t size) {
        auto made = std::make_unique<SelectionBar>(
            count, size, [this] { ++selectAll_; }, [this] { ++clear_; }, [this] { ++delete_; });
        made->resize(700, 44);
        made->show();
        return made;
    }

    int selectAll_ = 0;
    int clear_ = 0;
    int delete_ = 0;
};

TEST_F(SelectionBarTest, NothingTickedInvitesToTickWithTheTrashDisabled) {
    // A negative count is treated like zero, and the size of 1234 passed along with it does not
    // appear in the text.
    for (const int64_t count : {int64_t(0), int64_t(-3)}) {
        auto shown = bar(count, 1234);
        EXPECT_EQ(shown->symbolName(), "checklist");
        EXPECT_EQ(shown->text(), "Cochez les éléments à supprimer");
        EXPECT_TRUE(shown->selectAllButton()->isVisible());
        EXPECT_EQ(shown->selectAllButton()->text(), "Tout sélectionner");
        EXPECT_FALSE(shown->clearButton()->isVisible());
        ASSERT_TRUE(shown->trashButton()->isVisible());
        EXPECT_EQ(shown->trashButton()->text(), "Mettre à la corbeille");
        EXPECT_EQ(shown->trashButton()->symbol(), "trash");
        EXPECT_FALSE(shown->trashButton()->isEnabled());
        // A disabled button swallows the click, so the delete callback must stay silent.
        QTest::mouseClick(shown->trashButton(), Qt::LeftButton);
        EXPECT_EQ(delete_, 0);
    }
    auto shown = bar(0, 0);
    QTest::mouseClick(shown->selectAllButton(), Qt::LeftButton);
    EXPECT_EQ(selectAll_, 1);
    EXPECT_EQ(shown->text(), "Cochez les éléments à supprimer") << "the bar waits for the caller's new count";
}

TEST_F(SelectionBarTest, SomethingTickedShowsCountAndSizeWithTheTrashEnabled) {
    auto shown = bar(1, 999);
    EXPECT_EQ(shown->symbolName(), "checkmark.circle.fill");
    EXPECT_EQ(shown->text(), "1 sélectionné · 999 o");
    EXPECT_FALSE(shown->selectAllButton()->isVisible());
    ASSERT_TRUE(shown->clearButton()->isVisible());
    EXPECT_EQ(shown->clearButton()->text(), "Tout désélectionner");
    EXPECT_TRUE(shown->trashButton()->isEnabled());

    QTest::mouseClick(shown->clearButton(), Qt::LeftButton);
    QTest::mouseClick(shown->trashButton(), Qt::LeftButton);
    EXPECT_EQ(clear_, 1);
    EXPECT_EQ(delete_, 1);
    EXPECT_EQ(selectAll_, 0);

    // The same bar has to switch wording and buttons in place. A count of 1000 takes the plural
    // and no digit grouping; the size goes through SizeFormatter because its output is not fixed
    // here.
    shown->setSelection(1000, 0);
    EXPECT_EQ(shown->text(), "1000 sélectionnés · " + QString::fromStdString(SizeFormatter::string(0)));
    shown->setSelection(0, 0);
    EXPECT_EQ(shown->symbolName(), "checklist");
    EXPECT_FALSE(shown->trashButton()->isEnabled());
}

TEST_F(SelectionBarTest, ALongLinkIsShortenedInANarrowBarRatherThanCut) {
    auto shown = bar(0, 0);
    SelectionBar::Texts texts;
    // Longer than the default label, so that the 330 pixel bar below cannot fit it in full while
    // the 900 pixel one can.
    texts.selectAll = QStringLiteral("Cocher les doublons (garder 1 par groupe)");
    shown->setTexts(texts);
    LinkButton* link = shown->selectAllButton();

    shown->resize(900, 44);
    // Lets pending layout and resize events run; geometry and shortened text read before that
    // could be stale.
    QApplication::processEvents();
    EXPECT_EQ(link->shownText(), texts.selectAll);

    shown->resize(330, 44);
    QApplication::processEvents();
    // Every control stays inside the bar, the trash button whole, the link shortened with "…".
    const QRect trash = shown->trashButton()->geometry();
    EXPECT_LE(link->geometry().right(), trash.left());
    EXPECT_GE(trash.width(), shown->trashButton()->minimumSizeHint().width());
    EXPECT_LE(trash.right(), shown->width());
    EXPECT_TRUE(link->shownText().endsWith(QChar(0x2026))) << link->shownText().toStdString();
    EXPECT_EQ(link->text(), texts.selectAll);  // what a screen reader reads
}

TEST(SelectionCheckbox, AClickTogglesExactlyItsOwnPath) {
    SelectionSet selection;
    // Neither path belongs to the checkbox below. They stand for ticks made elsewhere, including
    // one whose row is no longer listed, and a click must leave both alone.
    selection.replace({FilePath("/d/other"), FilePath("/gone/from/the/list")});
    SelectionCheckbox box(selection, FilePath("/d/mine"));
    box.show();
    int changes = 0;
    QObject::connect(&selection, &SelectionSet::changed, [&] { ++changes; });

    EXPECT_FALSE(box.isChecked());
    EXPECT_TRUE(box.text().isEmpty());
    QTest::mouseClick(&box, Qt::LeftButton);
    EXPECT_TRUE(box.isChecked());
    EXPECT_EQ(selection.paths(), (SelectionSet::Paths{FilePath("/d/other"), FilePath("/gone/from/the/list"),
                                                      FilePath("/d/mine")}));
    QTest::mouseClick(&box, Qt::LeftButton);
    EXPECT_FALSE(box.isChecked());
    EXPECT_EQ(selection.paths(),
              (SelectionSet::Paths{FilePath("/d/other"), FilePath("/gone/from/the/list")}));
    // One signal for the tick and one for the untick.
    EXPECT_EQ(changes, 2);

    // Ticked by the view ("Tout sélectionner"): the box follows.
    selection.insert(FilePath("/d/mine"));
    EXPECT_TRUE(box.isChecked());
    selection.clear();
    EXPECT_FALSE(box.isChecked());
}

// Undoes the sRGB transfer curve for each channel and then weights them by how bright they look to
// the eye. The result runs from 0 for black to 1 for white.
double luminance(QColor color) {
    auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

// The lighter colour is always put on top, so argument order does not matter. White against black
// gives 1.05 / 0.05 = 21, and equal colours give 1.
double contrast(QColor a, QColor b) {
    const double first = luminance(a);
    const double second = luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// The strongest contrast any drawn pixel has with `against`.
double strongestContrast(const QImage& image, QColor against) {
    // 1 is the lowest ratio possible, so an empty or uniformly blank image cannot pass a threshold
    // above it.
    double best = 1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            best = std::max(best, contrast(image.pixelColor(x, y), against));
    }
    return best;
}

int pixelsNear(const QImage& image, QColor color) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // The distance is the sum over the three channels, which lets slightly blended edge
            // pixels count. Being off by 7 in each channel gives 21 and matches; 8 in each gives
            // 24 and does not.
            if (std::abs(pixel.red() - color.red()) + std::abs(pixel.green() - color.green()) +
                    std::abs(pixel.blue() - color.blue()) <
                24)
                ++count;
        }
    }
    return count;
}

// A dark palette as a desktop hands it out (Breeze Dark's), beside the tests' own.
QPalette desktopDarkPalette() {
    // This constructor derives the remaining roles from the button and window colours; the calls
    // below then pin the roles that the boxes and their checks are measured against.
    QPalette palette(QColor(0x31, 0x36, 0x3b), QColor(0x31, 0x36, 0x3b));
    const QColor text(0xef, 0xf0, 0xf1);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Base, QColor(0x23, 0x26, 0x29));
    palette.setColor(QPalette::AlternateBase, QColor(0x31, 0x36, 0x3b));
    palette.setColor(QPalette::Highlight, QColor(0x3d, 0xae, 0xe9));
    palette.setColor(QPalette::HighlightedText, text);
    return palette;
}

TEST(SelectionCheckbox, BoxesReadOnLightAndDarkPalettes) {
    testing::resetApplicationState();
    for (const auto& [theme, palette] :
         {std::pair{"light", testing::lightPalette()}, std::pair{"dark", testing::darkPalette()},
          std::pair{"desktop dark", desktopDarkPalette()}}) {
        SCOPED_TRACE(theme);
        // Set before the widgets are created, so that they start out with this palette.
        QApplication::setPalette(palette);
        SelectionSet selection;
        std::vector<Entry> entries{Entry{FilePath("/d/a"), "a", 10, false, std::nullopt},
                                   Entry{FilePath("/d/b"), "b", 20, false, std::nullopt}};
        // Only "b" is ticked. The table and both standalone boxes share this set, so one insert
        // gives a ticked and an unticked sample of each kind.
        selection.insert(entries[1].url);
        EntrySortOrder order;
        EntryTable table(order, QStringLiteral("Nom"), false, selection, [](const Entry&) {});
        table.setEntries(entries);
        table.resize(400, 200);
        SelectionCheckbox unticked(selection, entries[0].url);
        SelectionCheckbox ticked(selection, entries[1].url);
        for (QWidget* widget : std::initializer_list<QWidget*>{&table, &unticked, &ticked}) widget->show();

        // The rows are sorted largest first: "b" (ticked), then "a".
        auto cell = [&](int row) {
            // visualRect answers in viewport coordinates, so the grab has to be made on the
            // viewport and not on the table itself.
            return table.viewport()
                ->grab(table.visualRect(table.model()->index(row, EntryTable::checkboxColumn)))
                .toImage();
        };
        const QColor base = palette.color(QPalette::Base);
        const QColor accent = palette.color(QPalette::Highlight);
        const QColor mark = palette.color(QPalette::HighlightedText);
        for (const QImage& box : {cell(1), unticked.grab().toImage()}) {
            EXPECT_GE(strongestContrast(box, base), 3.0) << "an unticked box's outline stands off the base";
            // No pixel may come near the accent colour, otherwise an unticked box could be
            // mistaken for a ticked one.
            EXPECT_EQ(pixelsNear(box, accent), 0);
        }
        for (const QImage& box : {cell(0), ticked.grab().toImage()}) {
            // The minimum of 60 accent pixels calls for a filled area, while the check mark needs
            // just a few pixels in its own colour to prove that it was drawn over the fill.
            EXPECT_GE(pixelsNear(box, accent), 60) << "a ticked box is filled, not a bare check mark";
            EXPECT_GE(pixelsNear(box, mark), 4) << "with its check mark over the fill";
        }
    }
    // The palette belongs to the whole application and would otherwise leak into later tests.
    testing::resetApplicationState();
}

TEST(SelectionSet, ReportsOnlyRealChanges) {
    SelectionSet selection;
    int changes = 0;
    QObject::connect(&selection, &SelectionSet::changed, [&] { ++changes; });
    EXPECT_TRUE(selection.insert(FilePath("/a")));
    EXPECT_FALSE(selection.insert(FilePath("/a")));
    EXPECT_FALSE(selection.remove(FilePath("/b")));
    // The set already holds exactly "/a", so replacing it with the same content is silent.
    selection.replace({FilePath("/a")});
    selection.toggle(FilePath("/b"));
    selection.toggle(FilePath("/b"));
    selection.clear();
    selection.clear();
    // The four are the first insert, the two toggles and the first clear. The repeated insert, the
    // remove of an absent path, the equal replace and the second clear add nothing.
    EXPECT_EQ(changes, 4);
    EXPECT_TRUE(selection.empty());
}

}  // namespace
}  // namespace quillmere
