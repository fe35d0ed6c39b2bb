#include "app/Style/Colors.h"

#include <QGuiApplication>

#include <algorithm>
#include <cmath>

namespace quillmere::Colors {

namespace {

ColorPair rgb(QRgb light, QRgb dark) { return {QColor::fromRgb(light), QColor::fromRgb(dark)}; }

ColorPair translucent(int lightGray, int darkGray, int lightAlpha, int darkAlpha) {
    return {QColor(lightGray, lightGray, lightGray, lightAlpha),
            QColor(darkGray, darkGray, darkGray, darkAlpha)};
}

}  // namespace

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
        // Both text strengths read at 4.5:1 at least on the window, base and alternate rows of
        // the usual light and dark palettes; tertiary is the lighter of the two.
        case NamedColor::SecondaryLabel:
            return translucent(0, 255, 150, 160);
        case NamedColor::TertiaryLabel:
            return translucent(0, 255, 140, 135);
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

QColor accent(const QPalette& palette) { return palette.color(QPalette::Active, QPalette::Highlight); }

QColor accent() { return accent(QGuiApplication::palette()); }

QColor secondary(const QPalette& palette) { return named(NamedColor::SecondaryLabel, palette); }

QColor secondary() { return secondary(QGuiApplication::palette()); }

QColor sidebarBackground(const QPalette& palette) {
    const QColor window = palette.color(QPalette::Window);
    return isDark(palette) ? window.lighter(112) : window.darker(104);
}

namespace {

double channel(double value) {
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& color) {
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
           0.0722 * channel(color.blueF());
}

}  // namespace

double contrast(const QColor& a, const QColor& b) {
    const double first = luminance(a);
    const double second = luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QColor composite(const QColor& over, const QColor& under) {
    const double alpha = over.alphaF();
    const auto mix = [alpha](double top, double bottom) { return top * alpha + bottom * (1 - alpha); };
    return QColor::fromRgbF(float(mix(over.redF(), under.redF())), float(mix(over.greenF(), under.greenF())),
                            float(mix(over.blueF(), under.blueF())));
}

QColor readable(const QColor& color, const QColor& background, double minimumRatio) {
    const QColor opaque = composite(color, background);
    if (contrast(opaque, background) >= minimumRatio) return color;
    // Towards black on a light background, towards white on a dark one, in small steps of the
    // colour's own lightness so that its hue stays.
    const bool darken = luminance(background) > 0.18;
    QColor step = opaque.toHsl();
    for (int i = 0; i < 100 && contrast(step, background) < minimumRatio; ++i) {
        step.setHslF(std::max(0.0f, step.hslHueF()), step.hslSaturationF(),
                     std::clamp(step.lightnessF() + (darken ? -0.01f : 0.01f), 0.0f, 1.0f));
    }
    return step.toRgb();
}

QColor readable(const QColor& color, const QPalette& palette, double minimumRatio) {
    QColor result = color;
    // Over backgrounds of one side (all light or all dark) each pass only moves further from all of
    // them and one round settles it; the second is for a palette with backgrounds on both sides,
    // where a later pass may undo an earlier one.
    for (int round = 0; round < 2; ++round) {
        for (QPalette::ColorRole role : {QPalette::Base, QPalette::AlternateBase, QPalette::Window}) {
            result = readable(result, palette.color(QPalette::Active, role), minimumRatio);
        }
    }
    return result;
}

}  // namespace quillmere::Colors
