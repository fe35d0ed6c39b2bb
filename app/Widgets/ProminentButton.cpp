/*
 * Paints a rounded, filled button with an optional symbol before its text, replacing the style's
 * drawing except for the focus frame. sizeHint() and paintEvent() measure the same parts, namely
 * padding, symbol, gap and text, so a change to one has to be matched in the other. The setters
 * that affect the size ask for a new layout, while a new tint only repaints.
 */
#include "app/Widgets/ProminentButton.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include "app/Style/Colors.h"
#include "app/Style/SymbolIcon.h"

namespace quillmere {

namespace {
constexpr int iconSpacing = 6;
constexpr int textFlags = Qt::AlignVCenter | Qt::AlignLeft | Qt::TextShowMnemonic | Qt::TextSingleLine;
}  // namespace

ProminentButton::ProminentButton(const QString& symbol, const QString& text, const QColor& tint,
                                 QWidget* parent)
    : QPushButton(text, parent), symbol_(symbol), tint_(tint) {
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
}

void ProminentButton::setTint(const QColor& tint) {
    tint_ = tint;
    update();
}

// The accent is looked up on each call, not stored, so a button without a tint of its own follows
// palette changes.
QColor ProminentButton::tint() const { return tint_.isValid() ? tint_ : Colors::accent(palette()); }

void ProminentButton::setControlSize(Size size) {
    size_ = size;
    updateGeometry();
    update();
}

void ProminentButton::setContentPadding(const QMargins& padding) {
    padding_ = padding;
    updateGeometry();
    update();
}

int ProminentButton::iconSize() const { return size_ == Size::large ? 16 : 14; }

// With a symbol, the default padding and a text 50 wide, a regular button is 8 + 14 + 6 + 50 + 8 =
// 86 wide. The fixed height is a minimum: a taller font raises it.
QSize ProminentButton::sizeHint() const {
    const QSize textSize = fontMetrics().size(textFlags, text());
    const int icon = symbol_.isEmpty() ? 0 : iconSize() + iconSpacing;
    const int height = size_ == Size::large ? 30 : 24;
    return {padding_.left() + icon + textSize.width() + padding_.right(),
            std::max(height, textSize.height() + 4) + padding_.top() + padding_.bottom()};
}

void ProminentButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = tint();
    QColor content = Qt::white;
    // The order matters: a disabled button shows neither the pressed nor the hover shade.
    if (!isEnabled()) {
        fill.setAlphaF(0.35f);
        content.setAlphaF(0.8f);
    } else if (isDown()) {
        fill = fill.darker(120);
    } else if (underMouse()) {
        fill = fill.lighter(108);
    }
    QPainterPath shape;
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    shape.addRoundedRect(frame, 6, 6);
    painter.fillPath(shape, fill);

    const QRect inner = rect().marginsRemoved(padding_);
    const QSize textSize = fontMetrics().size(textFlags, text());
    const int icon = symbol_.isEmpty() ? 0 : iconSize();
    const int contentWidth = textSize.width() + (icon ? icon + iconSpacing : 0);
    // Symbol and text are centred as one block: 70 of content in 84 starts 7 in. Content wider
    // than the room starts at the left edge instead of spilling over both sides.
    int x = inner.left() + std::max(0, (inner.width() - contentWidth) / 2);
    if (icon) {
        const QPixmap pixmap = SymbolIcon::pixmap(symbol_, icon, content, devicePixelRatioF());
        painter.drawPixmap(x, inner.top() + (inner.height() - icon) / 2, pixmap);
        x += icon + iconSpacing;
    }
    painter.setPen(content);
    // QRect::right() is the last pixel inside, hence the + 1 to reach the full inner width.
    painter.drawText(QRect(x, inner.top(), inner.right() - x + 1, inner.height()), textFlags, text());

    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect().adjusted(1, 1, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

}  // namespace quillmere
