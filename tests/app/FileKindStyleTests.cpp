/*
 * Runs every file kind through its label, tint and symbol under both a light and a dark palette,
 * gathering labels and tints in sets to prove that no two kinds share one.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "app/FileKindStyle.h"
#include "app/Style/Colors.h"
#include "app/Style/SymbolIcon.h"
#include "tests/app/support/AppTestEnvironment.h"

namespace quillmere {
namespace {

TEST(FileKindStyle, EveryKindHasItsOwnLabelTintAndSymbol) {
    // Indexed by int(kind) below, so the order must follow the numeric values of FileKind.
    const QString expected[] = {"Dossiers",  "Images",   "Vidéos",  "Audio",         "Archives", "Code",
                                "Documents", "Tableurs", "Données", "Images disque", "Autres"};
    for (const QPalette& palette : {testing::lightPalette(), testing::darkPalette()}) {
        QSet<QString> labels;
        QSet<QRgb> tints;
        for (FileKind kind : FileKind::allCases()) {
            SCOPED_TRACE(std::string(kind.rawValue()));
            EXPECT_EQ(FileKindStyle::displayName(kind), expected[int(kind)]);
            labels.insert(FileKindStyle::displayName(kind));
            const QColor tint = FileKindStyle::tint(kind, palette);
            EXPECT_TRUE(tint.isValid());
            tints.insert(tint.rgba());
            EXPECT_EQ(tint == Colors::secondary(palette), kind == FileKind::other) << "only other is neutral";
            EXPECT_TRUE(SymbolIcon::isKnown(kind.symbolName()));
        }
        // A set keeps one copy of equal values, so two kinds with the same label would leave 10
        // here.
        EXPECT_EQ(labels.size(), 11);
        EXPECT_EQ(tints.size(), 11);
    }
    EXPECT_EQ(FileKindStyle::tint(FileKind::folder, testing::darkPalette()),
              testing::darkPalette().color(QPalette::Highlight));
}

}  // namespace
}  // namespace quillmere
