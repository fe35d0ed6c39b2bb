/*
 * Draws a button as a line of link text and sizes it to that text. Measuring and painting share
 * the same flags and padding, so the text fits the size asked for; change them together.
 */
#include "app/LinkButton.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include "app/Colors.h"

namespace quillmere {

namespace {
constexpr int padding = 2;
constexpr int textFlags = Qt::AlignVCenter | Qt::AlignLeft | Qt::TextShowMnemonic | Qt::TextSingleLine;
}  // namespace

LinkButton::LinkButton(const QString& text, QWidget* parent) : QAbstractButton(parent) {
    setText(text);
    setCursor(Qt::PointingHandCursor);
    // Reached with Tab; a click does not take the focus from another widget.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
}

QSize LinkButton::sizeHint() const {
    const QSize text = fontMetrics().size(textFlags, this->text());
    // Text of 50 by 16 asks for 54 by 20.
    return {text.width() + 2 * padding, text.height() + 2 * padding};
}

void LinkButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor color =
        isEnabled() ? Colors::accent(palette()) : palette().color(QPalette::Disabled, QPalette::WindowText);
    // A factor of 130 divides the colour's brightness by 1.3 while pressed.
    if (isDown()) color = color.darker(130);
    QFont shown = font();
    shown.setUnderline(isEnabled() && underMouse());
    painter.setFont(shown);
    painter.setPen(color);
    painter.drawText(rect().adjusted(padding, 0, -padding, 0), textFlags, text());
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

// The underline depends on underMouse(), so entering and leaving each ask for a repaint.
void LinkButton::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    update();
}

void LinkButton::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    update();
}

}  // namespace quillmere
