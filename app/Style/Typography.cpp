/*
 * Turns the named text styles into pixel sizes, fonts and plain-text labels, with helpers for text
 * colour and for literal ampersands. The sizes all come from pixelSize(), so font() and label()
 * follow a change made there.
 */
#include "app/Style/Typography.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>

namespace quillmere::Typography {

int pixelSize(TextStyle style) {
    switch (style) {
        case TextStyle::Body:
            return 13;
        case TextStyle::Callout:
            return 12;
        case TextStyle::Caption:
            return 10;
        case TextStyle::Caption2:
            return 10;
        case TextStyle::Headline:
            return 13;
        case TextStyle::Title3:
            return 15;
        case TextStyle::Title2:
            return 17;
    }
    // Reached only by a value cast from outside the enum, which then gets the body size.
    return 13;
}

QFont font(TextStyle style) {
    QFont result = QApplication::font();
    result.setPixelSize(pixelSize(style));
    // Only this weight tells Headline from Body, as both are 13 pixels.
    if (style == TextStyle::Headline) result.setWeight(QFont::DemiBold);
    return result;
}

QFont monospacedDigits(QFont font) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
    font.setFeature(QFont::Tag("tnum"), 1);
#endif
    return font;
}

QLabel* label(const QString& text, TextStyle style, QWidget* parent, const QColor& color) {
    auto* result = new QLabel(parent);
    result->setTextFormat(Qt::PlainText);
    result->setText(text);
    result->setFont(font(style));
    if (color.isValid()) setTextColor(result, color);
    return result;
}

void setTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    // The Disabled group keeps its palette colours, so a disabled widget can still look dimmed.
    // Widgets differ in which of the three roles they paint text with.
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, color);
        palette.setColor(group, QPalette::Text, color);
        palette.setColor(group, QPalette::ButtonText, color);
    }
    widget->setPalette(palette);
}

QString escapedMnemonic(QString text) { return text.replace(QLatin1Char('&'), QLatin1String("&&")); }

}  // namespace quillmere::Typography
