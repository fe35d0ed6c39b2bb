/*
 * Keeps a button's whole text apart from the text it shows. The size hints come from the whole
 * text, while each resize, font change or style change picks the shown text for the width at hand.
 * The hints never depend on the shown text, so shortening it cannot shrink the room the button
 * asks for.
 */
#include "app/ElidingButton.h"

#include <QEvent>
#include <QStyleOptionButton>

namespace quillmere {

ElidingButton::ElidingButton(const QIcon& icon, const QString& text, QWidget* parent)
    : QPushButton(icon, text, parent), fullText_(text) {
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidingButton::setFullText(const QString& text) {
    if (text == fullText_) return;
    fullText_ = text;
    setAccessibleName(text);
    updateGeometry();
    fitText();
}

QSize ElidingButton::sizeFor(const QString& text) const {
    // As QPushButton measures itself, but for any text.
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text = text;
    int width = text.isEmpty() ? 0 : fontMetrics().horizontalAdvance(text);
    int height = fontMetrics().height();
    if (!icon().isNull()) {
        width += iconSize().width() + (text.isEmpty() ? 0 : 4);
        height = std::max(height, iconSize().height());
    }
    return style()->sizeFromContents(QStyle::CT_PushButton, &option, QSize(width, height), this);
}

QSize ElidingButton::sizeHint() const { return sizeFor(fullText_); }

QSize ElidingButton::minimumSizeHint() const {
    // With a symbol the least width is the symbol's alone, without the 4-pixel gap.
    return sizeFor(icon().isNull() ? QStringLiteral("…") : QString());
}

void ElidingButton::fitText() {
    // The frame is what the style and the symbol add around the text: for a 100-pixel text and a
    // 140-pixel hint it is 40, so a width of 120 leaves 80 and the text is shortened.
    const int frame = sizeFor(fullText_).width() - fontMetrics().horizontalAdvance(fullText_);
    const int room = width() - frame;
    // Measured as sizeFor() measures, so the whole text shows whenever the whole hint is given.
    QString shown = room >= fontMetrics().horizontalAdvance(fullText_)
                        ? fullText_
                        : fontMetrics().elidedText(fullText_, Qt::ElideRight, std::max(0, room));
    if (shown == QStringLiteral("…") && !icon().isNull()) shown.clear();  // the symbol says it better
    if (shown != text()) setText(shown);
}

void ElidingButton::resizeEvent(QResizeEvent* event) {
    QPushButton::resizeEvent(event);
    fitText();
}

void ElidingButton::changeEvent(QEvent* event) {
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        updateGeometry();
        fitText();
    }
}

}  // namespace quillmere
