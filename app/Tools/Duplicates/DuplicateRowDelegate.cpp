#include "app/Tools/Duplicates/DuplicateRowDelegate.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>

#include "app/CellPanel.h"
#include "app/Colors.h"
#include "app/FileKindStyle.h"
#include "app/SymbolIcon.h"
#include "app/Tools/Duplicates/DuplicateGroupListModel.h"
#include "app/Typography.h"

namespace quillmere {

QRect DuplicateRowDelegate::checkboxRect(const QStyleOptionViewItem& option, const QWidget* widget) {
    const QStyle* style = CellPanel::styleOf(widget);
    const int width = style->pixelMetric(QStyle::PM_IndicatorWidth, &option, widget);
    const int height = style->pixelMetric(QStyle::PM_IndicatorHeight, &option, widget);
    return QRect(option.rect.left() + horizontalPadding, option.rect.center().y() - height / 2 + 1, width,
                 height);
}

QPixmap DuplicateRowDelegate::symbol(const QString& name, const QColor& tint, qreal ratio) const {
    const QString key = name + QLatin1Char('|') + QString::number(tint.rgba(), 16) + QLatin1Char('|') +
                        QString::number(ratio);
    auto found = pixmaps_.constFind(key);
    if (found != pixmaps_.cend()) return found.value();
    if (pixmaps_.size() > 256) pixmaps_.clear();  // palette switches leave old colours behind
    QPixmap made = SymbolIcon::pixmap(name, symbolSize, tint, ratio);
    pixmaps_.insert(key, made);
    return made;
}

void DuplicateRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    if (index.data(DuplicateGroupListModel::IsHeaderRole).toBool()) {
        paintHeader(painter, option, index);
    } else {
        paintCopy(painter, option, index);
    }
}

void DuplicateRowDelegate::paintHeader(QPainter* painter, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const {
    painter->save();
    // A hairline between one group and the next.
    if (index.row() > 0) {
        painter->fillRect(QRect(option.rect.left(), option.rect.top(), option.rect.width(), 1),
                          Colors::named(NamedColor::Separator, option.palette));
    }
    QFont font = Typography::font(TextStyle::Callout);
    font.setWeight(QFont::Medium);
    painter->setFont(font);
    const QFontMetrics metrics(font);
    const QRect area = option.rect.adjusted(horizontalPadding, 2, -horizontalPadding, 0);

    const QString wasted = index.data(DuplicateGroupListModel::WastedTextRole).toString();
    // A pixel or two of slack: the advance of a medium-weight text is rounded.
    const int wastedWidth = std::min(metrics.horizontalAdvance(wasted) + 2, area.width() / 2);
    const QRect wastedRect(area.right() - wastedWidth + 1, area.top(), wastedWidth, area.height());
    painter->setPen(Colors::named(NamedColor::Orange, option.palette));
    painter->drawText(wastedRect, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                      metrics.elidedText(wasted, Qt::ElideRight, wastedRect.width()));

    const QRect textRect(area.left(), area.top(), std::max(0, wastedRect.left() - spacing - area.left()),
                         area.height());
    painter->setPen(Colors::named(NamedColor::SecondaryLabel, option.palette));
    painter->drawText(
        textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        metrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textRect.width()));
    painter->restore();
}

void DuplicateRowDelegate::paintCopy(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    const QWidget* widget = option.widget;
    const QStyle* style = CellPanel::styleOf(widget);

    QStyleOptionButton box;
    box.rect = checkboxRect(option, widget);
    box.state = QStyle::State_Enabled;
    if (option.state & QStyle::State_Active) box.state |= QStyle::State_Active;
    if (option.state & QStyle::State_HasFocus) box.state |= QStyle::State_HasFocus;
    box.state |= index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
    box.palette = option.palette;
    box.direction = option.direction;
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, widget);

    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const auto kind = static_cast<FileKind::Case>(index.data(DuplicateGroupListModel::KindRole).toInt());
    const QRect symbolRect(box.rect.right() + 1 + spacing, option.rect.center().y() - symbolSize / 2 + 1,
                           symbolSize, symbolSize);
    painter->drawPixmap(symbolRect, symbol(index.data(DuplicateGroupListModel::SymbolRole).toString(),
                                           FileKindStyle::tint(kind, option.palette), ratio));

    const QRect textRect(symbolRect.right() + 1 + spacing, option.rect.top(),
                         std::max(0, option.rect.right() - horizontalPadding - symbolRect.right() - spacing),
                         option.rect.height());
    QString path = index.data(Qt::DisplayRole).toString();
    path.replace(QLatin1Char('\n'), QLatin1Char(' '));
    painter->save();
    painter->setFont(Typography::font(TextStyle::Body));
    painter->setPen(option.palette.color(QPalette::Active, QPalette::Text));
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      painter->fontMetrics().elidedText(path, Qt::ElideMiddle, textRect.width()));
    painter->restore();
}

QSize DuplicateRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), rowHeight};
}

bool DuplicateRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                       const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (!(index.flags() & Qt::ItemIsUserCheckable)) return false;
    const QRect box = checkboxRect(option, option.widget).adjusted(-4, -4, 4, 4);
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // Taken here, so that a double click on the box reveals nothing.
            return mouse->button() == Qt::LeftButton && box.contains(mouse->position().toPoint());
        }
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton || !box.contains(mouse->position().toPoint())) return false;
            break;
        }
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key != Qt::Key_Space && key != Qt::Key_Select) return false;
            break;
        }
        default:
            return false;
    }
    const bool ticked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    return model->setData(index, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

}  // namespace quillmere
