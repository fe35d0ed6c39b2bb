#pragma once

#include <QAnyStringView>
#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

#include <span>

namespace quillmere {

// The product names its icons by system symbol names ("folder.badge.plus"). This table turns each
// into a monochrome icon: the nearest symbolic icon of the freedesktop theme, or one of our own
// SVGs where the theme has nothing close. Icons are drawn in one colour, so they follow the
// palette (and dark mode) or take a tint such as a file kind's colour.
namespace SymbolIcon {

struct Mapping {
    const char* symbol;
    const char* themeName;  // nullptr: drawn from our own ":/symbols/<symbol>.svg"
};

// Every symbol the application uses. A symbol missing here draws nothing; a test checks that
// each symbol named in the code is listed and resolves.
std::span<const Mapping> table();

bool isKnown(QAnyStringView symbol);

// The theme name the symbol maps to, or the path of our own SVG.
QString source(QAnyStringView symbol);

// Drawn in the palette's text colour (highlighted text when selected, dimmed when disabled).
QIcon icon(QAnyStringView symbol);
// Drawn in a fixed colour, dimmed when disabled.
QIcon icon(QAnyStringView symbol, const QColor& tint);

// One rendering of the symbol, `size` device-independent pixels square.
QPixmap pixmap(QAnyStringView symbol, int size, const QColor& tint, qreal devicePixelRatio = 1.0);

// Makes the freedesktop icon themes findable: adds the system icon folders to the search path
// and picks Adwaita when the desktop names no theme. Called once at start.
void setUpIconTheme();

}  // namespace SymbolIcon

}  // namespace quillmere
