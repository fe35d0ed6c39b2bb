#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

namespace quillmere {

// The named text styles; sizes are device-independent pixels taken from the application font.
enum class TextStyle {
    Body,      // 13
    Callout,   // 12
    Caption,   // 10
    Caption2,  // 10
    Headline,  // 13, semibold
    Title3,    // 15
    Title2,    // 17
};

namespace Typography {

int pixelSize(TextStyle style);
QFont font(TextStyle style);

// Counts and sizes line up when their digits share one width. The fonts we ship with draw tabular
// digits already; where Qt can ask for them explicitly, it does.
QFont monospacedDigits(QFont font);

// A label for a name, a path or a message: always plain text, so markup in a file name shows as
// typed. `color` left invalid keeps the palette's text colour.
QLabel* label(const QString& text, TextStyle style, QWidget* parent = nullptr, const QColor& color = {});

// Gives a widget's text a colour of its own (secondary text, red error text).
void setTextColor(QWidget* widget, const QColor& color);

// A button or action text built from a name: "&" would otherwise mark a mnemonic and vanish.
QString escapedMnemonic(QString text);

}  // namespace Typography

}  // namespace quillmere
