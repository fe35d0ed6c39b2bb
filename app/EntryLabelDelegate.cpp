#include "app/EntryLabelDelegate.h"

#include <QPainter>

#include "app/CellPanel.h"
#include "app/Colors.h"
#include "app/EntryTableModel.h"
#include "app/SymbolIcon.h"

namespace quillmere {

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

    const QVariant foreground = index.data(Qt::ForegroundRole);
    const QColor textColor = foreground.isValid() ? foreground.value<QColor>()
                                                  : option.palette.color(QPalette::Active, QPalette::Text);
    const auto elide = Qt::TextElideMode(index.data(EntryTableModel::ElideModeRole).toInt());
    QString text = index.data(Qt::DisplayRole).toString();
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    painter->save();
    painter->setFont(option.font);
    painter->setPen(textColor);
    painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      option.fontMetrics.elidedText(text, elide, std::max(0, area.width())));
    painter->restore();
}

QSize EntryLabelDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int text = option.fontMetrics.horizontalAdvance(index.data(Qt::DisplayRole).toString());
    return {2 * padding + symbolSize + spacing + text, std::max(symbolSize, option.fontMetrics.height()) + 8};
}

}  // namespace quillmere
