/*
 * Paints a size cell in two layers, the cell panel and then the bar over it, from values read
 * afresh from the index; the width hint comes from the display text alone.
 */
#include "app/ListTool/SizeBarDelegate.h"

#include <QPainter>

#include "app/ListTool/EntryTableModel.h"
#include "app/SizeBarCell.h"
#include "app/Style/Colors.h"
#include "app/Style/Typography.h"
#include "app/Widgets/CellPanel.h"

namespace quillmere {

void SizeBarDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    CellPanel::paint(painter, option);

    QColor tint = index.data(EntryTableModel::TintRole).value<QColor>();
    if (!tint.isValid()) tint = Colors::accent(option.palette);
    const SizeBarCell bar{index.data(EntryTableModel::SizeBytesRole).toLongLong(),
                          index.data(EntryTableModel::FractionRole).toDouble(), tint};
    // The text colour comes from the palette's Active group whatever the cell's state, so it stays
    // the same in an inactive window.
    bar.paint(*painter, contentRect(option.rect), Typography::monospacedDigits(option.font),
              option.palette.color(QPalette::Active, QPalette::Text), CellPanel::background(option));
}

QSize SizeBarDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int text = option.fontMetrics.horizontalAdvance(index.data(Qt::DisplayRole).toString());
    // A text 50 pixels wide asks for 2 * 6 + 50 = 62, matching what contentRect() takes off both
    // sides.
    return {2 * padding + text, int(SizeBarCell::barHeight) + 8};
}

}  // namespace quillmere
