/*
 * Fits plain text to the widget's width and draws it. lines() decides what is shown: paintEvent()
 * draws its result and heightForWidth() counts it, so the height asked for and the lines painted
 * agree. The setters store their value and ask for a repaint, and for a new layout as well where
 * the size depends on the value.
 */
#include "app/Widgets/ElidedLabel.h"

#include <QAccessible>
#include <QEvent>
#include <QPainter>
#include <QTextLayout>

namespace quillmere {

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void ElidedLabel::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    updateGeometry();
    update();
    // Screen readers read the whole text (see AccessibleWidgets), and hear of the change.
    QAccessibleEvent changed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
}

// Anything below 1 counts as 1. The policy's flag is kept in step with hasHeightForWidth(), which
// is true from two lines on.
void ElidedLabel::setMaximumLines(int lines) {
    maximumLines_ = std::max(1, lines);
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(maximumLines_ > 1);
    setSizePolicy(policy);
    updateGeometry();
    update();
}

void ElidedLabel::setAlignment(Qt::Alignment alignment) {
    alignment_ = alignment;
    update();
}

QStringList ElidedLabel::lines(int width) const {
    const QFontMetrics metrics = fontMetrics();
    // Line feeds in a name or message would otherwise start lines of their own.
    QString flat = text_;
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // An empty text still yields one entry, so heightForWidth() reserves at least one line.
    if (width <= 0 || flat.isEmpty()) return {flat};
    if (maximumLines_ == 1) return {metrics.elidedText(flat, Qt::ElideRight, width)};

    QStringList result;
    QTextLayout layout(flat, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        // With a maximum of 3, two wrapped lines are already in the result when the third is
        // reached; it takes all the remaining text, not just its own wrapped part.
        if (int(result.size()) == maximumLines_ - 1) {
            // The last line allowed holds the rest, shortened at its end.
            result << metrics.elidedText(flat.mid(line.textStart()), Qt::ElideRight, width);
            break;
        }
        result << flat.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return result;
}

QSize ElidedLabel::sizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    QString flat = text_;
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // The whole text on one line, whatever the maximum; the extra pixel is slack beyond the
    // measured width.
    const int width = metrics.horizontalAdvance(flat) + 1;
    return {width, metrics.height()};
}

QSize ElidedLabel::minimumSizeHint() const {
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) * 3, fontMetrics().height()};
}

int ElidedLabel::heightForWidth(int width) const {
    return int(lines(width).size()) * fontMetrics().lineSpacing();
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // An enabled label uses the Active colours even in an inactive window, so it does not change
    // when the window loses focus.
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    const QStringList shown = displayedLines();
    const int lineHeight = fontMetrics().lineSpacing();
    const int total = int(shown.size()) * lineHeight;
    int y = 0;
    // Two lines of 18 in a height of 50 start at (50 - 36) / 2 = 7. Without a vertical flag
    // handled here, the text starts at the top.
    if (alignment_ & Qt::AlignVCenter)
        y = (height() - total) / 2;
    else if (alignment_ & Qt::AlignBottom)
        y = height() - total;
    const Qt::Alignment horizontal = alignment_ & Qt::AlignHorizontal_Mask;
    for (const QString& line : shown) {
        painter.drawText(QRect(0, y, width(), lineHeight),
                         int(horizontal | Qt::AlignVCenter) | Qt::TextSingleLine, line);
        y += lineHeight;
    }
}

void ElidedLabel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) updateGeometry();
}

}  // namespace quillmere
