#pragma once

#include <QColor>
#include <QPalette>

namespace quillmere {

// The application's named colours. Each has a light and a dark value; which one applies follows
// the palette, so a dark desktop palette gets the dark column.
enum class NamedColor {
    Red,
    Orange,
    Yellow,
    Green,
    Teal,
    Blue,
    Indigo,
    Purple,
    Pink,
    Brown,
    Gray,
    SecondaryLabel,  // secondary text, neutral fills
    TertiaryLabel,   // placeholder-strength text, tracks
    Separator,       // hairlines between areas
};

struct ColorPair {
    QColor light;
    QColor dark;
};

namespace Colors {

// True when the palette's window background is dark.
bool isDark(const QPalette& palette);
bool isDark();

ColorPair pair(NamedColor color);
QColor named(NamedColor color, const QPalette& palette);
QColor named(NamedColor color);

// The accent is the palette's highlight, so it follows the desktop's choice.
QColor accent(const QPalette& palette);
QColor accent();

// The application's own neutral colour, made from the secondary label colour: the kind "other",
// free space, the tracks of capacity bars.
QColor secondary(const QPalette& palette);
QColor secondary();

// Background of the tool sidebar: a shade off the window background.
QColor sidebarBackground(const QPalette& palette);

// The contrast ratio of two colours as accessibility guidelines measure it, 1 to 21 (opaque
// colours; see composite()).
double contrast(const QColor& a, const QColor& b);
// A translucent colour as it shows over an opaque one.
QColor composite(const QColor& over, const QColor& under);

// Text of `color` that reads on `background` at `minimumRatio` at least: the colour itself when it
// does, else the same hue darkened (on a light background) or lightened (on a dark one) just enough.
QColor readable(const QColor& color, const QColor& background, double minimumRatio = 4.5);
// The same against every background a list row or a page may have in `palette` (base, alternate
// base, window).
QColor readable(const QColor& color, const QPalette& palette, double minimumRatio = 4.5);

}  // namespace Colors

}  // namespace quillmere
