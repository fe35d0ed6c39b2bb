/*
 * Checks that symbol names lead to icons that really draw something and in the right colour. One
 * test renders each entry of the symbol table and inspects the pixels, another changes the
 * application's palette under icons that already exist, and the last scans the application's
 * source text for names the table lacks. Pixels are judged by their alpha, so the result does not
 * depend on the exact shape a theme supplies.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QRegularExpression>
#include <QSet>

#include "app/Style/SymbolIcon.h"
#include "app/ToolRegistry.h"
#include "tests/app/support/AppTestEnvironment.h"

namespace quillmere {
namespace {

// Counts pixels that are more than half opaque, so faint smoothed edges do not pass for a drawn
// shape.
int opaquePixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) count += qAlpha(image.pixel(x, y)) > 128;
    }
    return count;
}

TEST(SymbolIcon, EverySymbolOfTheTableResolvesToAShape) {
    const QColor tint(200, 30, 60);
    for (const SymbolIcon::Mapping& mapping : SymbolIcon::table()) {
        SCOPED_TRACE(mapping.symbol);
        // An entry may have no theme name, in which case there is no theme icon to look for.
        if (mapping.themeName) {
            EXPECT_TRUE(QIcon::hasThemeIcon(mapping.themeName)) << mapping.themeName;
        }
        const QIcon icon = SymbolIcon::icon(mapping.symbol);
        ASSERT_FALSE(icon.isNull());
        const QImage image = SymbolIcon::pixmap(mapping.symbol, 32, tint).toImage();
        ASSERT_EQ(image.size(), QSize(32, 32));
        // A low bar, 20 of the 1024 pixels, since thin shapes cover little.
        EXPECT_GT(opaquePixels(image), 20) << "draws something";
        EXPECT_GT(opaquePixels(icon.pixmap(QSize(24, 24)).toImage()), 10);
        // Drawn in the tint alone, whatever colours the theme's file holds.
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Only fully opaque pixels are compared: at smoothed edges, rounding of the colour
                // against its alpha can shift the value slightly.
                if (image.pixelColor(x, y).alpha() == 255) {
                    EXPECT_EQ(image.pixelColor(x, y).rgb(), tint.rgb());
                }
            }
        }
    }
    EXPECT_TRUE(SymbolIcon::icon("no.such.symbol").isNull());
    EXPECT_FALSE(SymbolIcon::isKnown("no.such.symbol"));
}

TEST(SymbolIcon, IconsFollowThePaletteUnlessTinted) {
    const QColor tint(10, 120, 10);
    // Both icons are made before the palette changes, so they have to look up their colour when
    // drawn and not when created.
    const QIcon plain = SymbolIcon::icon("folder");
    const QIcon tinted = SymbolIcon::icon("folder", tint);
    // Returns the first fully opaque pixel, row by row, or an invalid colour if the icon drew
    // none.
    auto firstOpaque = [](const QIcon& icon, QIcon::Mode mode) {
        const QImage image = icon.pixmap(QSize(32, 32), mode).toImage();
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y).alpha() == 255) return image.pixelColor(x, y);
            }
        }
        return QColor();
    };
    QApplication::setPalette(testing::darkPalette());
    EXPECT_EQ(firstOpaque(plain, QIcon::Normal).rgb(),
              QApplication::palette().color(QPalette::WindowText).rgb());
    EXPECT_EQ(firstOpaque(plain, QIcon::Selected).rgb(),
              QApplication::palette().color(QPalette::HighlightedText).rgb());
    EXPECT_EQ(firstOpaque(tinted, QIcon::Normal).rgb(), tint.rgb());
    // The same icon is drawn again at the same size, so a pixmap cached under the dark palette
    // must not be reused.
    QApplication::setPalette(testing::lightPalette());
    EXPECT_EQ(firstOpaque(plain, QIcon::Normal).rgb(),
              QApplication::palette().color(QPalette::WindowText).rgb());
}

// Symbols named in the application's sources must be in the table, or they draw nothing. Dotted
// lowercase literals are symbol names unless listed here; single-word symbols are caught where they
// are passed to SymbolIcon directly, and through the registry and the tools' own tables.
TEST(SymbolIcon, EverySymbolNamedInTheSourcesIsListed) {
    const QSet<QString> notSymbols{"lf.limit", "nm.threshold", "bc.ecosystems"};
    // Needs at least one dot between the quotes: "folder.badge.plus" matches and "folder" does
    // not.
    const QRegularExpression dotted(R"re("([a-z][a-z0-9]*(?:\.[a-z0-9]+)+)")re");
    // Takes the first literal passed to a SymbolIcon function, dotted or not, with or without
    // QStringLiteral around it, as in SymbolIcon::icon("folder").
    const QRegularExpression direct(R"re(SymbolIcon::\w+\(\s*(?:QStringLiteral\()?"([^"]+)")re");
    // The sources are read when the test runs, so they must still be at the path given by the
    // build.
    QDirIterator files(QStringLiteral(QUILLMERE_SOURCE_DIR "/app"), {"*.cpp", "*.h"}, QDir::Files,
                       QDirIterator::Subdirectories);
    int checked = 0;
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        // A dotted name passed straight to SymbolIcon fits both patterns and is checked twice, so
        // the counter is of matches and not of distinct names.
        for (const QRegularExpression* pattern : {&dotted, &direct}) {
            for (auto match = pattern->globalMatch(text); match.hasNext();) {
                const QString name = match.next().captured(1);
                // File names such as "icon.svg" have the form of a dotted symbol too.
                if (notSymbols.contains(name) || name.endsWith(".svg") || name.endsWith(".json")) continue;
                EXPECT_TRUE(SymbolIcon::isKnown(name))
                    << name.toStdString() << " in " << file.fileName().toStdString();
                ++checked;
            }
        }
    }
    // Without this, a directory with no sources or patterns that match nothing would let the test
    // pass.
    EXPECT_GT(checked, 0);
    for (const ToolDescriptor& tool : ToolRegistry::all())
        EXPECT_TRUE(SymbolIcon::isKnown(tool.icon)) << tool.id.toStdString();
}

}  // namespace
}  // namespace quillmere
