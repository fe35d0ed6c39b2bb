/*
 * Paints a row either as a group header or as a copy, depending on IsHeaderRole, and passes events
 * around a copy's tick box on to the shared checkbox code. Positions are computed from the row's
 * rectangle at each call, and nothing is kept between calls. The box has one source, checkboxRect,
 * used for painting, for hit testing and by DuplicateGroupList for its double clicks, so moving it
 * there moves all three.
 */
#include "app/Tools/Duplicates/DuplicateRowDelegate.h"

#include <QPainter>
#include <QStyle>

#include <algorithm>

#include "app/ListTool/SelectionCheckboxDelegate.h"
#include "app/Style/Colors.h"
#include "app/Style/Typography.h"
#include "app/Tools/Duplicates/DuplicateGroupListModel.h"
#include "app/Widgets/CellPanel.h"

namespace quillmere {

// The + 1 makes up for QRect::center rounding down on even heights: in a row 28 high starting at 0
// the centre is 13, so a box of 16 starts at 13 - 8 + 1 = 6 and leaves 6 pixels above and below.
QRect DuplicateRowDelegate::checkboxRect(const QStyleOptionViewItem& option, const QWidget* widget) {
    const QStyle* style = CellPanel::styleOf(widget);
    const int width = style->pixelMetric(QStyle::PM_IndicatorWidth, &option, widget);
    const int height = style->pixelMetric(QStyle::PM_IndicatorHeight, &option, widget);
    return QRect(option.rect.left() + horizontalPadding, option.rect.center().y() - height / 2 + 1, width,
                 height);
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
    // The metrics below must come from this same font, or the texts would be measured and elided
    // for another width than they are drawn with.
    QFont font = Typography::font(TextStyle::Callout);
    font.setWeight(QFont::Medium);
    painter->setFont(font);
    const QFontMetrics metrics(font);
    const QRect area = option.rect.adjusted(horizontalPadding, 2, -horizontalPadding, 0);

    // The recoverable size is placed first and may take up to half the area; the text on the left
    // gets what remains.
    const QString wasted = index.data(DuplicateGroupListModel::WastedTextRole).toString();
    // A pixel or two of slack: the advance of a medium-weight text is rounded.
    const int wastedWidth = std::min(metrics.horizontalAdvance(wasted) + 2, area.width() / 2);
    // QRect::right is the last pixel inside, hence the + 1: with an area from 10 to 109 and a
    // width of 40, the rectangle starts at 70 and ends at 109.
    const QRect wastedRect(area.right() - wastedWidth + 1, area.top(), wastedWidth, area.height());
    painter->setPen(Colors::readable(Colors::named(NamedColor::Orange, option.palette), option.palette));
    painter->drawText(wastedRect, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                      metrics.elidedText(wasted, Qt::ElideRight, wastedRect.width()));

    // In a very narrow list the remainder could be negative, so it stops at 0.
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
    const QRect box = checkboxRect(option, option.widget);
    SelectionCheckboxDelegate::paintIndicator(painter, option, box,
                                              index.data(Qt::CheckStateRole).toInt() == Qt::Checked);
    QStyleOptionViewItem label = option;
    // The rectangle reaches beyond the text's place by the label's own padding on both sides. With
    // a box ending at pixel 25, a spacing of 8 and a padding of 4, it would start at 30 for a text
    // at 34.
    label.rect.setLeft(box.right() + 1 + spacing - EntryLabelDelegate::padding);
    label.rect.setRight(option.rect.right() - horizontalPadding + EntryLabelDelegate::padding);
    label_.paint(painter, label, index);
}

// The height depends on neither the index nor its text, which the list's setUniformItemSizes
// relies on.
QSize DuplicateRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), rowHeight};
}

// Headers come through here too; the model's setData refuses to tick them.
bool DuplicateRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                       const QStyleOptionViewItem& option, const QModelIndex& index) {
    // The box and a little around it; a double click there reveals nothing.
    return SelectionCheckboxDelegate::toggle(event, model, index,
                                             checkboxRect(option, option.widget).adjusted(-4, -4, 4, 4));
}

}  // namespace quillmere
