/*
 * Works out colours from a QPalette: isDark() judges the window colour, and named() uses that to
 * take one half of what pair() returns. accent() reads the palette directly, while secondary() is
 * one of the named colours. The overloads without a palette pass on the application's, so they do
 * not see a palette set on a single widget.
 */
#include "app/Colors.h"

#include <QGuiApplication>

namespace quillmere::Colors {

namespace {

// fromRgb() ignores the alpha byte, so these six-digit values come out opaque.
ColorPair rgb(QRgb light, QRgb dark) { return {QColor::fromRgb(light), QColor::fromRgb(dark)}; }

// Alpha runs from 0 to 255: 77 is about 30% opaque.
ColorPair translucent(int lightGray, int darkGray, int lightAlpha, int darkAlpha) {
    return {QColor(lightGray, lightGray, lightGray, lightAlpha),
            QColor(darkGray, darkGray, darkGray, darkAlpha)};
}

}  // namespace

// Lightness runs from 0 to 255: a window of #202020 has 32 and counts as dark, white has 255.
bool isDark(const QPalette& palette) { return palette.color(QPalette::Window).lightness() < 128; }

bool isDark() { return isDark(QGuiApplication::palette()); }

ColorPair pair(NamedColor color) {
    // Light values are deep enough to read on white; dark values are lifted to read on near black.
    switch (color) {
        case NamedColor::Red:
            return rgb(0xd42a2a, 0xf25c5c);
        case NamedColor::Orange:
            return rgb(0xe2680f, 0xf7934a);
        case NamedColor::Yellow:
            return rgb(0xd9a20b, 0xf5cc45);
        case NamedColor::Green:
            return rgb(0x2c9c55, 0x4fd47f);
        case NamedColor::Teal:
            return rgb(0x1f8fa3, 0x4cc5d6);
        case NamedColor::Blue:
            return rgb(0x2b74d6, 0x5a9cf0);
        case NamedColor::Indigo:
            return rgb(0x5452cf, 0x8886f2);
        case NamedColor::Purple:
            return rgb(0x9440b5, 0xc07ae0);
        case NamedColor::Pink:
            return rgb(0xd93d76, 0xf2709d);
        case NamedColor::Brown:
            return rgb(0x94693f, 0xc39a72);
        case NamedColor::Gray:
            return rgb(0x808088, 0x9a9aa2);
        case NamedColor::SecondaryLabel:
            return translucent(0, 255, 138, 140);
        case NamedColor::TertiaryLabel:
            return translucent(0, 255, 77, 77);
        case NamedColor::Separator:
            return translucent(0, 255, 31, 36);
    }
    return rgb(0x808080, 0x808080);
}

QColor named(NamedColor color, const QPalette& palette) {
    const ColorPair values = pair(color);
    return isDark(palette) ? values.dark : values.light;
}

QColor named(NamedColor color) { return named(color, QGuiApplication::palette()); }

// Taken from the active group, so the accent does not fade when the window loses the focus.
QColor accent(const QPalette& palette) { return palette.color(QPalette::Active, QPalette::Highlight); }

QColor accent() { return accent(QGuiApplication::palette()); }

QColor secondary(const QPalette& palette) { return named(NamedColor::SecondaryLabel, palette); }

QColor secondary() { return secondary(QGuiApplication::palette()); }

QColor sidebarBackground(const QPalette& palette) {
    const QColor window = palette.color(QPalette::Window);
    // A window grey of 240 becomes about 231, one of 40 about 45.
    return isDark(palette) ? window.lighter(112) : window.darker(104);
}

}  // namespace quillmere::Colors
