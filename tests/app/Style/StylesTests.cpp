/*
 * Checks the colour calculations and the named fonts. The contrast tests start from pairs with
 * known ratios, then apply the same measure to the texts, badges and size bars of several
 * palettes. A colour that may be translucent is first composited over its background, because only
 * the resulting colour has a contrast to measure. The appearance test also changes the
 * application's palette, which is what the calls without a palette argument depend on.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include "app/SizeBarCell.h"
#include "app/Style/Colors.h"
#include "app/Style/Typography.h"
#include "tests/app/support/AppTestEnvironment.h"

namespace quillmere {
namespace {

// A desktop's dark theme with a deep accent, as GTK's dark theme gives it.
QPalette desktopDarkPalette() {
    // Roles not set below keep the values of the test palette. The three backgrounds set here all
    // differ, so a text colour has to work on each of them.
    QPalette palette = testing::darkPalette();
    palette.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    palette.setColor(QPalette::Base, QColor(0x2d, 0x2d, 0x2d));
    palette.setColor(QPalette::AlternateBase, QColor(0x32, 0x32, 0x32));
    palette.setColor(QPalette::Highlight, QColor(0x15, 0x53, 0x9e));
    palette.setColor(QPalette::Text, QColor(0xee, 0xee, 0xec));
    return palette;
}

TEST(Colors, ContrastIsMeasuredAsTheGuidelinesDo) {
    // The ratio is (lighter + 0.05) / (darker + 0.05) in relative luminance: 1.05 / 0.05 = 21 for
    // white and black, and 1 for two equal colours.
    EXPECT_NEAR(Colors::contrast(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(Colors::contrast(Qt::white, Qt::white), 1.0, 1e-9);
    EXPECT_NEAR(Colors::contrast(QColor(0x76, 0x76, 0x76), Qt::white), 4.54, 0.01);
    // A fully transparent colour leaves the background as it was.
    EXPECT_EQ(Colors::composite(QColor(0, 0, 0, 0), Qt::white), QColor(Qt::white));
    // This orange starts at about 3.4:1 on white and has to be adjusted to reach 4.5. Its hue is
    // about 25 degrees, so the bounds below allow a drift of ten either way.
    const QColor dim = Colors::readable(QColor(0xe2, 0x68, 0x0f), QColor(Qt::white));
    EXPECT_GE(Colors::contrast(dim, Qt::white), 4.5);
    EXPECT_GT(dim.hslHue(), 15);  // still an orange
    EXPECT_LT(dim.hslHue(), 35);
}

// Every text of the palette's named styles reads at 4.5:1 on the backgrounds it is drawn on, and a
// size bar stands out from its row at 3:1, in light and dark.
TEST(Colors, TextsAndBarsReadOnEveryBackground) {
    const struct {
        const char* name;
        QPalette palette;
    } palettes[] = {{"light", testing::lightPalette()},
                    {"dark", testing::darkPalette()},
                    {"desktop dark", desktopDarkPalette()}};
    for (const auto& [name, palette] : palettes) {
        SCOPED_TRACE(name);
        const QColor orange = Colors::named(NamedColor::Orange, palette);
        for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::AlternateBase}) {
            SCOPED_TRACE(int(role));
            const QColor background = palette.color(role);
            for (NamedColor text : {NamedColor::SecondaryLabel, NamedColor::TertiaryLabel}) {
                EXPECT_GE(
                    Colors::contrast(Colors::composite(Colors::named(text, palette), background), background),
                    4.5)
                    << int(text);
            }
            // The orange of old folders' dates and badges.
            EXPECT_GE(Colors::contrast(Colors::readable(orange, palette), background), 4.5);
            // The badge is 20% orange over the background, so its text is fitted to that mixture
            // and not to the bare background. For a channel at 255 in the background and 0 in the
            // orange, the mixture is 204.
            QColor badgeFill = orange;
            badgeFill.setAlphaF(0.2f);
            const QColor badge = Colors::composite(badgeFill, background);
            EXPECT_GE(Colors::contrast(Colors::readable(orange, badge), badge), 4.5);
        }
        if (Colors::isDark(palette)) {
            for (QPalette::ColorRole role : {QPalette::Base, QPalette::AlternateBase}) {
                const QColor row = palette.color(role);
                // The fill is computed for the given row, so the base and alternate rows may get
                // different bars from the same accent.
                const QColor bar = SizeBarCell::fill(Colors::accent(palette), row);
                EXPECT_GE(Colors::contrast(Colors::composite(bar, row), row), 3.0);
                // Text that runs over the bar is fitted to the bar as composited on the row, which
                // is the colour actually behind it.
                const QColor text =
                    Colors::readable(palette.color(QPalette::Text), Colors::composite(bar, row));
                EXPECT_GE(Colors::contrast(text, Colors::composite(bar, row)), 4.5);
            }
        }
    }
}

TEST(Colors, NamedColorsFollowTheAppearance) {
    const QPalette light = testing::lightPalette();
    const QPalette dark = testing::darkPalette();
    EXPECT_FALSE(Colors::isDark(light));
    EXPECT_TRUE(Colors::isDark(dark));
    // Walks the enum by value, both ends included. A colour added between Red and Separator is
    // covered without a change here; one placed outside them is not.
    for (int value = int(NamedColor::Red); value <= int(NamedColor::Separator); ++value) {
        const auto color = NamedColor(value);
        // If the two halves were equal, the checks below would pass even when the palette was
        // ignored.
        EXPECT_NE(Colors::pair(color).light, Colors::pair(color).dark) << value;
        EXPECT_EQ(Colors::named(color, light), Colors::pair(color).light) << value;
        EXPECT_EQ(Colors::named(color, dark), Colors::pair(color).dark) << value;
    }
    EXPECT_EQ(Colors::secondary(dark), Colors::named(NamedColor::SecondaryLabel, dark));
    EXPECT_EQ(Colors::accent(dark), dark.color(QPalette::Highlight));

    // secondary() without an argument follows the application's palette. That setting is global,
    // so the light palette is the one left in place when the test ends.
    QApplication::setPalette(dark);
    EXPECT_EQ(Colors::secondary(), Colors::pair(NamedColor::SecondaryLabel).dark);
    QApplication::setPalette(light);
    EXPECT_EQ(Colors::secondary(), Colors::pair(NamedColor::SecondaryLabel).light);
}

TEST(Typography, NamedFontsAndPlainTextLabels) {
    EXPECT_EQ(Typography::font(TextStyle::Title2).pixelSize(), 17);
    EXPECT_EQ(Typography::font(TextStyle::Caption2).pixelSize(), 10);
    EXPECT_EQ(Typography::font(TextStyle::Headline).weight(), QFont::DemiBold);
    // The family comes from the application's font, whatever is installed, so no name is fixed
    // here.
    EXPECT_EQ(Typography::font(TextStyle::Body).family(), QApplication::font().family());

    // The label has no parent, so the test owns it. With Qt's automatic text format, a file name
    // such as this one would lose its tags and appear in bold.
    std::unique_ptr<QLabel> label(Typography::label("<b>rapport</b>.html", TextStyle::Body));
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->text(), "<b>rapport</b>.html");
    // Qt takes a single & as the mark of a mnemonic and draws && as one &, so both of them are
    // doubled.
    EXPECT_EQ(Typography::escapedMnemonic("R&D & co"), "R&&D && co");
}

}  // namespace
}  // namespace quillmere
