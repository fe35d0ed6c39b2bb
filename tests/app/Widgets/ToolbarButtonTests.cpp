#include <gtest/gtest.h>

#include <QImage>
#include <QMenu>

#include "app/Style/SymbolIcon.h"
#include "app/Widgets/ToolbarButton.h"
#include "tests/app/support/AppTestEnvironment.h"

namespace quillmere {
namespace {

class ToolbarButtonTest : public ::testing::Test {
protected:
    void SetUp() override { testing::resetApplicationState(); }
    void TearDown() override { testing::resetApplicationState(); }
};

TEST_F(ToolbarButtonTest, ShowsItsSymbolAloneAndComesBackWhole) {
    ToolbarButton button(SymbolIcon::icon("clock.badge.xmark"),
                         QStringLiteral("Supprimer anciens (3 · 1,2 Go)"));
    button.setToolTip(QStringLiteral("Sélectionne et propose de supprimer les node_modules anciens"));
    EXPECT_EQ(button.text(), "Supprimer anciens (3 · 1,2 Go)");
    EXPECT_EQ(button.sizeHint().width(), button.fullWidth());
    EXPECT_EQ(button.minimumSizeHint().width(), button.compactWidth());
    EXPECT_LT(button.compactWidth(), button.fullWidth() / 3);

    button.setCompact(true);
    EXPECT_EQ(button.text(), "") << "the symbol alone";
    EXPECT_EQ(button.sizeHint().width(), button.compactWidth());
    EXPECT_EQ(button.accessibleName(), "Supprimer anciens (3 · 1,2 Go)");
    EXPECT_EQ(button.toolTip(), "Sélectionne et propose de supprimer les node_modules anciens")
        << "its own help text stays";

    // A new text while compact: still the symbol alone, the new text for screen readers.
    button.setFullText(QStringLiteral("Supprimer anciens (12 · 31,2 Go)"));
    EXPECT_EQ(button.text(), "");
    EXPECT_EQ(button.accessibleName(), "Supprimer anciens (12 · 31,2 Go)");
    button.setCompact(false);
    EXPECT_EQ(button.text(), "Supprimer anciens (12 · 31,2 Go)");
    EXPECT_EQ(button.toolTip(), "Sélectionne et propose de supprimer les node_modules anciens");

    // Without help text of its own, the compact button tells its text under the pointer.
    ToolbarButton plain(SymbolIcon::icon("folder.badge.plus"), QStringLiteral("Choisir un dossier"));
    plain.setCompact(true);
    EXPECT_EQ(plain.toolTip(), "Choisir un dossier");
    plain.setCompact(false);
    EXPECT_EQ(plain.toolTip(), "");
}

// The columns of `image` between `from` and `to` that hold a pixel unlike the button's face.
std::vector<int> inkedColumns(const QImage& image, int from, int to) {
    const QRgb face = image.pixel(image.width() / 2, 3);
    std::vector<int> columns;
    for (int x = from; x < to; ++x) {
        for (int y = 4; y < image.height() - 4; ++y) {
            if (qAbs(qGray(image.pixel(x, y)) - qGray(face)) > 40) {
                columns.push_back(x);
                break;
            }
        }
    }
    return columns;
}

TEST_F(ToolbarButtonTest, ItsSymbolStandsAGapAwayFromItsText) {
    ToolbarButton button(SymbolIcon::icon("folder.badge.plus"), QStringLiteral("Choisir un dossier"));
    button.resize(button.sizeHint());
    const QImage image = button.grab().toImage();
    // Where the symbol ends and the text starts: the first blank run of columns after the symbol.
    const std::vector<int> inked = inkedColumns(image, 4, image.width() - 4);
    ASSERT_FALSE(inked.empty());
    int widestGap = 0;
    for (std::size_t i = 1; i < inked.size(); ++i) {
        const int gap = inked[i] - inked[i - 1] - 1;
        if (inked[i - 1] < inked.front() + button.iconSize().width() + 2)
            widestGap = std::max(widestGap, gap);
    }
    EXPECT_GE(widestGap, ToolbarButton::symbolGap - 1) << "the symbol does not touch its text";

    // With a menu, the style's arrow has room after the text.
    QMenu menu;
    ToolbarButton withMenu(SymbolIcon::icon("line.3.horizontal.decrease.circle"),
                           QStringLiteral("Écosystèmes (6)"));
    const int without = withMenu.fullWidth();
    withMenu.setMenu(&menu);
    EXPECT_GT(withMenu.fullWidth(), without);
}

}  // namespace
}  // namespace quillmere
