/*
 * Draws a label cell by narrowing one rectangle from both ends: the trailing symbol takes the
 * right edge, the leading symbol the left, the badge reserves its width, and the text is shortened
 * to what remains. Everything shown comes from the model's roles and the style option. The only
 * state is the cache of rendered symbols, which painting fills and which the cells drawn by one
 * delegate share.
 */
#include "app/EntryLabelDelegate.h"

#include <QPainter>

#include "app/CellPanel.h"
#include "app/Colors.h"
#include "app/EntryTableModel.h"
#include "app/SymbolIcon.h"
#include "app/Typography.h"

namespace quillmere {

// The key holds the ratio as well as name, colour and size, so a window moved to a denser screen
// gets sharp symbols. Past 256 entries the whole cache is dropped and refills as cells are
// painted.
QPixmap EntryLabelDelegate::symbol(const QString& name, int size, const QColor& tint, qreal ratio) const {
    const QString key = name + QLatin1Char('|') + QString::number(tint.rgba(), 16) + QLatin1Char('|') +
                        QString::number(size) + QLatin1Char('|') + QString::number(ratio);
    auto found = pixmaps_.constFind(key);
    if (found != pixmaps_.cend()) return found.value();
    if (pixmaps_.size() > 256) pixmaps_.clear();  // palette switches leave old colours behind
    QPixmap made = SymbolIcon::pixmap(name, size, tint, ratio);
    pixmaps_.insert(key, made);
    return made;
}

void EntryLabelDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    CellPanel::paint(painter, option);

    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    QRect area = option.rect.adjusted(padding, 0, -padding, 0);

    const QString trailing = index.data(EntryTableModel::TrailingSymbolRole).toString();
    if (!trailing.isEmpty()) {
        const QColor tertiary = Colors::named(NamedColor::TertiaryLabel, option.palette);
        const QRect box(area.right() - trailingSymbolSize + 1, area.center().y() - trailingSymbolSize / 2,
                        trailingSymbolSize, trailingSymbolSize);
        painter->drawPixmap(box, symbol(trailing, trailingSymbolSize, tertiary, ratio));
        // QRect edges are inclusive, hence the extra 1: in a cell spanning 0 to 199 the symbol
        // covers 184 to 193 and the area now ends at 177, which leaves 6 free pixels.
        area.setRight(box.left() - spacing - 1);
    }

    const QString leading = index.data(EntryTableModel::SymbolRole).toString();
    if (!leading.isEmpty()) {
        QColor tint = index.data(EntryTableModel::TintRole).value<QColor>();
        if (!tint.isValid()) tint = Colors::accent(option.palette);
        const QRect box(area.left(), area.center().y() - symbolSize / 2, symbolSize, symbolSize);
        painter->drawPixmap(box, symbol(leading, symbolSize, tint, ratio));
        area.setLeft(box.right() + spacing + 1);
    }

    // The badge keeps its whole width; the text gives way before it.
    const QString badge = index.data(EntryTableModel::BadgeRole).toString();
    const QFont smallFont = badgeFont(option.font);
    const QFontMetrics badgeMetrics(smallFont);
    const int badgeWidth =
        badge.isEmpty() ? 0 : badgeMetrics.horizontalAdvance(badge) + 2 * badgeHorizontalPadding;
    // Floored at 0 for a cell narrower than its badge. With 150 pixels left and a 40-pixel badge,
    // the text gets 150 - 46 = 104.
    const int textRoom = std::max(0, area.width() - (badge.isEmpty() ? 0 : badgeWidth + spacing));

    const QVariant foreground = index.data(Qt::ForegroundRole);
    const QColor textColor = foreground.isValid() ? foreground.value<QColor>()
                                                  : option.palette.color(QPalette::Active, QPalette::Text);
    // A model that gives no mode yields 0, which is Qt::ElideLeft.
    const auto elide = Qt::TextElideMode(index.data(EntryTableModel::ElideModeRole).toInt());
    QString text = index.data(Qt::DisplayRole).toString();
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString shown = option.fontMetrics.elidedText(text, elide, textRoom);
    painter->save();
    painter->setFont(option.font);
    painter->setPen(textColor);
    painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    painter->restore();

    if (!badge.isEmpty()) {
        QColor tint = index.data(EntryTableModel::TintRole).value<QColor>();
        if (!tint.isValid()) tint = Colors::accent(option.palette);
        // Measured from the text as shortened, so the badge follows it directly; without text the
        // badge starts at the area's left edge.
        const int left =
            area.left() + option.fontMetrics.horizontalAdvance(shown) + (shown.isEmpty() ? 0 : spacing);
        const int height = badgeMetrics.height() + 2 * badgeVerticalPadding;
        paintBadge(painter, QRect(left, area.center().y() - height / 2 + 1, badgeWidth, height), badge,
                   smallFont, tint);
    }
}

QFont EntryLabelDelegate::badgeFont(const QFont& base) {
    QFont result = base;
    result.setPixelSize(Typography::pixelSize(TextStyle::Caption2));
    result.setWeight(QFont::DemiBold);
    return result;
}

void EntryLabelDelegate::paintBadge(QPainter* painter, const QRect& box, const QString& text,
                                    const QFont& font, const QColor& tint) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QColor fill = tint;
    fill.setAlphaF(0.2f);
    painter->setPen(Qt::NoPen);
    painter->setBrush(fill);
    // Half the height as radius makes both ends semicircles.
    const qreal radius = box.height() / 2.0;
    painter->drawRoundedRect(QRectF(box), radius, radius);
    painter->setFont(font);
    painter->setPen(tint);
    painter->drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text);
    painter->restore();
}

// Measures the unshortened text and counts a leading symbol in each case: 100 pixels of text ask
// for 12 + 16 + 6 + 100 = 134. With a font 15 pixels high, the height is 16 + 8 = 24.
QSize EntryLabelDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int text = option.fontMetrics.horizontalAdvance(index.data(Qt::DisplayRole).toString());
    return {2 * padding + symbolSize + spacing + text, std::max(symbolSize, option.fontMetrics.height()) + 8};
}

}  // namespace quillmere
