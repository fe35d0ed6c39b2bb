/*
 * A push button that can switch between symbol with text and symbol alone, and that measures and
 * draws its own label. fullText_ holds the whole text while the inherited text() is what shows
 * now, so compact mode can empty the latter without losing anything. sizeFor() measures either
 * form whichever one shows, which lets a layout compare both widths before choosing. paintEvent()
 * leaves the frame to the style and must use the same gaps as sizeFor().
 */
#include "app/Widgets/ToolbarButton.h"

#include <QEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

namespace quillmere {

ToolbarButton::ToolbarButton(const QIcon& icon, const QString& text, QWidget* parent)
    : QPushButton(icon, text, parent), fullText_(text) {
    // Set explicitly because text() is empty while compact.
    setAccessibleName(text);
    // Its width is the toolbar's to decide, whole or symbol alone, never in between.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void ToolbarButton::setFullText(const QString& text) {
    if (text == fullText_) return;
    fullText_ = text;
    setAccessibleName(text);
    if (compact_) {
        // While compact, the tooltip stands in for the text only when there is no help text, so
        // only then does it change with the text.
        if (helpText_.isEmpty()) setToolTip(fullText_);
    } else {
        setText(fullText_);
    }
    updateGeometry();
}

void ToolbarButton::setCompact(bool compact) {
    if (compact == compact_) return;
    // Saved before the tooltip is replaced below, and only on entering compact mode: later the
    // tooltip may be the button's own text. On leaving, the saved value goes back, and an empty
    // one clears the tooltip.
    if (compact) helpText_ = toolTip();  // the help text the view gave, if any
    compact_ = compact;
    setToolTip(compact && helpText_.isEmpty() ? fullText_ : helpText_);
    setText(compact_ ? QString() : fullText_);
    updateGeometry();
}

QSize ToolbarButton::sizeFor(const QString& text) const {
    // As QPushButton measures itself, with the wider gap.
    QStyleOptionButton option;
    initStyleOption(&option);
    // initStyleOption() filled in the text now shown, which may not be the one being measured.
    option.text = text;
    int width = 0;
    int height = 0;
    if (!icon().isNull()) {
        width = iconSize().width();
        height = iconSize().height();
    }
    if (!text.isEmpty()) {
        const QSize words = fontMetrics().size(Qt::TextShowMnemonic, text);
        // A symbol 16 wide and words of 40 make 16 + 6 + 40 = 62, before the menu's arrow and the
        // style's own margins.
        width += words.width() + (icon().isNull() ? 0 : symbolGap);
        height = std::max(height, words.height());
    }
    if (menu() != nullptr)
        width += menuArrowGap + style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, this);
    return style()->sizeFromContents(QStyle::CT_PushButton, &option, QSize(width, height), this);
}

QSize ToolbarButton::sizeHint() const { return sizeFor(compact_ ? QString() : fullText_); }

QSize ToolbarButton::minimumSizeHint() const { return sizeFor(QString()); }

void ToolbarButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The frame, the focus and the menu's arrow as the style draws them; the label is ours.
    QStyleOptionButton frame = option;
    frame.text.clear();
    frame.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButton, frame);

    QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    if (menu() != nullptr) {
        // The same room sizeFor() added for the arrow; it lies on the left in a right-to-left
        // layout.
        const int arrow = menuArrowGap + style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, this);
        contents.adjust(layoutDirection() == Qt::RightToLeft ? arrow : 0, 0,
                        layoutDirection() == Qt::RightToLeft ? 0 : -arrow, 0);
    }
    if (isDown() || isChecked()) {
        contents.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                           style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    }
    const QSize symbol = icon().isNull() ? QSize() : iconSize();
    const int words = text().isEmpty() ? 0 : fontMetrics().size(Qt::TextShowMnemonic, text()).width();
    const int gap = symbol.isValid() && words > 0 ? symbolGap : 0;
    // Symbol, gap and words are centred as one block, cut to the contents when these are narrower.
    // While compact, words and gap are 0 and the symbol is centred alone.
    const QRect label = QStyle::alignedRect(
        layoutDirection(), Qt::AlignCenter,
        QSize(std::min(contents.width(), symbol.width() + gap + words), contents.height()), contents);
    int x = layoutDirection() == Qt::RightToLeft ? label.right() + 1 - symbol.width() : label.left();
    if (symbol.isValid()) {
        const QIcon::Mode mode =
            !isEnabled() ? QIcon::Disabled : (hasFocus() ? QIcon::Active : QIcon::Normal);
        const QPixmap pixmap =
            icon().pixmap(symbol, devicePixelRatioF(), mode, isChecked() ? QIcon::On : QIcon::Off);
        style()->drawItemPixmap(&painter,
                                QRect(QPoint(x, label.top()), QSize(symbol.width(), label.height())),
                                Qt::AlignCenter, pixmap);
    }
    if (words > 0) {
        // With a symbol of 16, a gap of 6 and words of 40, the text starts 22 into the block from
        // left to right. From right to left it starts at 0 and the symbol at 46.
        const int textLeft = layoutDirection() == Qt::RightToLeft ? label.left() : x + symbol.width() + gap;
        const QRect textRect(textLeft, label.top(), label.width() - symbol.width() - gap, label.height());
        int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
        // Both flags keep the mnemonic's ampersand out of the drawing; the style only decides on
        // the underline.
        flags |= style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this) ? Qt::TextShowMnemonic
                                                                                 : Qt::TextHideMnemonic;
        style()->drawItemText(&painter, textRect, flags, palette(), isEnabled(), text(),
                              QPalette::ButtonText);
    }
}

void ToolbarButton::changeEvent(QEvent* event) {
    QPushButton::changeEvent(event);
    // The style counts as much as the font here, since sizeFor() takes margins and arrow width
    // from it.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) updateGeometry();
}

}  // namespace quillmere
