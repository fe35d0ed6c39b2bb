/*
 * Checks that named colours switch between their light and dark values with the palette, given or
 * application-wide, and that named fonts and labels have the expected sizes and show text
 * literally.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include "app/Colors.h"
#include "app/Typography.h"
#include "tests/app/support/AppTestEnvironment.h"

namespace quillmere {
namespace {

TEST(Colors, NamedColorsFollowTheAppearance) {
    const QPalette light = testing::lightPalette();
    const QPalette dark = testing::darkPalette();
    EXPECT_FALSE(Colors::isDark(light));
    EXPECT_TRUE(Colors::isDark(dark));
    // Goes through the enum's values from Red to Separator inclusive, so a colour added between
    // them is tested as well.
    for (int value = int(NamedColor::Red); value <= int(NamedColor::Separator); ++value) {
        const auto color = NamedColor(value);
        EXPECT_NE(Colors::pair(color).light, Colors::pair(color).dark) << value;
        EXPECT_EQ(Colors::named(color, light), Colors::pair(color).light) << value;
        EXPECT_EQ(Colors::named(color, dark), Colors::pair(color).dark) << value;
    }
    EXPECT_EQ(Colors::secondary(dark), Colors::named(NamedColor::SecondaryLabel, dark));
    EXPECT_EQ(Colors::accent(dark), dark.color(QPalette::Highlight));

    // From here on the palette is the application's, which secondary() reads when given none; the
    // light one stays set afterwards.
    QApplication::setPalette(dark);
    EXPECT_EQ(Colors::secondary(), Colors::pair(NamedColor::SecondaryLabel).dark);
    QApplication::setPalette(light);
    EXPECT_EQ(Colors::secondary(), Colors::pair(NamedColor::SecondaryLabel).light);
}

TEST(Typography, NamedFontsAndPlainTextLabels) {
    EXPECT_EQ(Typography::font(TextStyle::Title2).pixelSize(), 17);
    EXPECT_EQ(Typography::font(TextStyle::Caption2).pixelSize(), 10);
    EXPECT_EQ(Typography::font(TextStyle::Headline).weight(), QFont::DemiBold);
    EXPECT_EQ(Typography::font(TextStyle::Body).family(), QApplication::font().family());

    // Owned here because it has no parent. Plain text keeps the tags visible.
    std::unique_ptr<QLabel> label(Typography::label("<b>rapport</b>.html", TextStyle::Body));
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->text(), "<b>rapport</b>.html");
    // Each & is doubled, or Qt would take it as a mnemonic mark.
    EXPECT_EQ(Typography::escapedMnemonic("R&D & co"), "R&&D && co");
}

}  // namespace
}  // namespace quillmere
