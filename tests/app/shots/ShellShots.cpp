/*
 * Registers shots of the main window and of two reference sheets before main() runs. The window
 * shots use either the real tools or the sample ones, with a tool selected, a search typed or
 * nothing selected. The sheets are plain widgets that paint the symbol table, the named colours
 * and the file kinds by hand, on a fixed grid computed from an index. They read the palette at
 * paint time, so the same code serves the light and the dark rendering.
 */
#include <QLineEdit>
#include <QPainter>
#include <QWidget>

#include "app/ContentView.h"
#include "app/FileKindStyle.h"
#include "app/Shell/HeaderStrip.h"
#include "app/Shell/MainWindow.h"
#include "app/Style/Colors.h"
#include "app/Style/SymbolIcon.h"
#include "app/Style/Typography.h"
#include "app/ToolRegistry.h"
#include "tests/app/shots/Shots.h"
#include "tests/app/support/FakeTools.h"

namespace quillmere::shots {

namespace {

// Every symbol of the table with its name, to judge the mapping at a glance.
class SymbolSheet final : public QWidget {
protected:
    // Lays the table out row by row in six columns. At a width of 900 a cell is 150 wide, so
    // symbol 8 falls in column 2 of row 1, at x = 300 and y = 82. At a height of 600 eight rows
    // fit, that is 48 symbols; a longer table needs a taller shot size.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Window));
        const auto table = SymbolIcon::table();
        const int columns = 6;
        const int cellWidth = width() / columns;
        const int cellHeight = 74;
        painter.setFont(Typography::font(TextStyle::Caption));
        for (std::size_t i = 0; i < table.size(); ++i) {
            const int x = int(i % columns) * cellWidth;
            const int y = int(i / columns) * cellHeight + 8;
            // With six columns, every third symbol means columns 0 and 3 take the accent colour,
            // which shows both tints side by side.
            const QColor tint =
                i % 3 == 0 ? Colors::accent(palette()) : palette().color(QPalette::WindowText);
            painter.drawPixmap(x + (cellWidth - 28) / 2, y + 6,
                               SymbolIcon::pixmap(table[i].symbol, 28, tint));
            painter.setPen(Colors::secondary(palette()));
            painter.drawText(QRect(x + 2, y + 38, cellWidth - 4, 30),
                             Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                             QString::fromLatin1(table[i].symbol));
        }
    }
};

// The named colours, as swatches on the current palette.
class ColorSheet final : public QWidget {
protected:
    // Draws three blocks from top to bottom: the named colours, the accent swatch, then the legend
    // of file kinds. The vertical offsets are fixed, so growing one block means moving those below
    // it.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), palette().color(QPalette::Window));
        const std::pair<NamedColor, const char*> colors[] = {
            {NamedColor::Red, "red"},
            {NamedColor::Orange, "orange"},
            {NamedColor::Yellow, "yellow"},
            {NamedColor::Green, "green"},
            {NamedColor::Teal, "teal"},
            {NamedColor::Blue, "blue"},
            {NamedColor::Indigo, "indigo"},
            {NamedColor::Purple, "purple"},
            {NamedColor::Pink, "pink"},
            {NamedColor::Brown, "brown"},
            {NamedColor::Gray, "gray"},
            {NamedColor::SecondaryLabel, "secondary"},
            {NamedColor::TertiaryLabel, "tertiary"},
            {NamedColor::Separator, "separator"},
        };
        painter.setFont(Typography::font(TextStyle::Callout));
        int index = 0;
        for (const auto& [color, name] : colors) {
            // Five swatches to a row, 170 apart and 90 down: index 13, the separator, lands in
            // column 3 of row 2, at x = 530 and y = 200.
            const int x = 20 + (index % 5) * 170;
            const int y = 20 + (index / 5) * 90;
            painter.setPen(Qt::NoPen);
            painter.setBrush(Colors::named(color, palette()));
            painter.drawRoundedRect(QRect(x, y, 150, 44), 8, 8);
            painter.setPen(palette().color(QPalette::WindowText));
            painter.drawText(QRect(x, y + 48, 150, 20), Qt::AlignLeft, QString::fromLatin1(name));
            ++index;
        }
        // The accent takes the fourth row, at y = 290. The 14 colours above fill three rows of
        // five with one place to spare; a sixteenth would be drawn over this swatch.
        const int y = 20 + 3 * 90;
        painter.setPen(Qt::NoPen);
        painter.setBrush(Colors::accent(palette()));
        painter.drawRoundedRect(QRect(20, y, 150, 44), 8, 8);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QRect(20, y + 48, 150, 20), Qt::AlignLeft, QStringLiteral("accent"));

        // The file kinds as a legend draws them: symbol in the kind's tint, then its label.
        int kindIndex = 0;
        for (FileKind kind : FileKind::allCases()) {
            const int x = 20 + (kindIndex % 4) * 215;
            // The legend starts at y = 380 with four kinds to a row, 34 apart. Within the
            // registered height of 480, three rows fit, so twelve kinds; the last column's labels
            // end at x = 877 of 880.
            const int rowY = y + 90 + (kindIndex / 4) * 34;
            const QColor tint = FileKindStyle::tint(kind, palette());
            // The pen is cleared on each pass because the label of the previous kind left it set,
            // and the swatch would get an outline.
            painter.setPen(Qt::NoPen);
            painter.setBrush(tint);
            painter.drawRoundedRect(QRect(x, rowY + 2, 26, 20), 4, 4);
            painter.drawPixmap(x + 34, rowY + 2, SymbolIcon::pixmap(kind.symbolName(), 20, tint));
            painter.setPen(palette().color(QPalette::WindowText));
            painter.drawText(QRect(x + 62, rowY, 150, 24), Qt::AlignLeft | Qt::AlignVCenter,
                             FileKindStyle::displayName(kind));
            ++kindIndex;
        }
    }
};

// Builds a new window that the caller must delete. A selection of std::nullopt is passed on as it
// is, and an empty search leaves the field untouched. The tool is selected before the text is
// typed, so the search is entered with that tool already chosen.
MainWindow* sampleWindow(const std::optional<QString>& selected, const QString& search = QString()) {
    auto* window = new MainWindow(testing::sampleTools());
    window->contentView()->setSelectedToolId(selected);
    if (!search.isEmpty()) window->contentView()->detailHeader()->searchField()->setText(search);
    return window;
}

// The initialiser runs before the QApplication exists, so widgets may be created only inside the
// registered functions, not here.
const bool registered = [] {
    add({QStringLiteral("window"), [] { return new MainWindow(ToolRegistry::all()); }});
    add({QStringLiteral("window-sample-tools"), [] { return sampleWindow(QStringLiteral("dashboard")); }});
    add({QStringLiteral("window-sample-search"),
         [] { return sampleWindow(QStringLiteral("large-files"), QStringLiteral("photos")); }});
    add({QStringLiteral("window-no-selection"), [] { return sampleWindow(std::nullopt); }});
    // The sheets replace the two default sizes with a single one, since their fixed grid is laid
    // out for it.
    add({QStringLiteral("symbols"), [] { return new SymbolSheet; }, {QSize(900, 600)}});
    add({QStringLiteral("colors"), [] { return new ColorSheet; }, {QSize(880, 480)}});
    return true;
}();

}  // namespace

}  // namespace quillmere::shots
