/*
 * Draws a push button as a line of link text that can be shortened. Measuring, shortening and
 * painting all use the same padding and count mnemonics the same way, so a button at its size hint
 * shows its text whole. shownText() is worked out from the current width on each call, and both
 * the painting and the tooltip rely on it.
 */
#include "app/Widgets/LinkButton.h"

#include <QEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QToolTip>

#include <algorithm>

#include "app/Style/Colors.h"
#include "app/Style/DisplayText.h"

namespace quillmere {

namespace {
constexpr int padding = 2;
constexpr int textFlags = Qt::AlignVCenter | Qt::AlignLeft | Qt::TextShowMnemonic | Qt::TextSingleLine;
}  // namespace

LinkButton::LinkButton(const QString& text, QWidget* parent) : QAbstractButton(parent) {
    setText(text);
    setCursor(Qt::PointingHandCursor);
    // Reached with Tab only; a click does not take the focus from where it was.
    setFocusPolicy(Qt::TabFocus);
    // Shrinks (down to a few letters) only when the row has no room for the whole text.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
}

QSize LinkButton::sizeHint() const {
    const QSize text = fontMetrics().size(textFlags, this->text());
    return {text.width() + 2 * padding, text.height() + 2 * padding};
}

// A text narrower than the sample keeps its full width as the minimum, so a short link is not
// shortened at all.
QSize LinkButton::minimumSizeHint() const {
    const QSize full = sizeHint();
    const int shortest = fontMetrics().horizontalAdvance(QStringLiteral("Tout…")) + 2 * padding;
    return {std::min(full.width(), shortest), full.height()};
}

QString LinkButton::shownText() const {
    // At a width of 100 the text gets 96. The maximum with 0 covers a button narrower than its own
    // padding.
    return fontMetrics().elidedText(text(), Qt::ElideRight, std::max(0, width() - 2 * padding),
                                    Qt::TextShowMnemonic);
}

bool LinkButton::event(QEvent* event) {
    // A shortened link tells its whole text under the pointer; a whole one needs no tooltip.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        // elidedText() returns a text that fits unchanged, so a difference means it was shortened.
        // A tooltip set explicitly skips this branch and is left to the base class.
        if (shownText() != text()) {
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), DisplayText::toolTip(text()),
                               this);
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return QAbstractButton::event(event);
}

void LinkButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor color =
        isEnabled() ? Colors::accent(palette()) : palette().color(QPalette::Disabled, QPalette::WindowText);
    if (isDown()) color = color.darker(130);
    QFont shown = font();
    // Underlines a copy of the font, so the widget's own font and the metrics behind its size
    // hints stay as they are.
    shown.setUnderline(isEnabled() && underMouse());
    painter.setFont(shown);
    painter.setPen(color);
    painter.drawText(rect().adjusted(padding, 0, -padding, 0), textFlags, shownText());
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void LinkButton::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    update();
}

void LinkButton::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    update();
}

}  // namespace quillmere
