#pragma once

#include <QStyledItemDelegate>

namespace quillmere {

// The size cell of an entry table (SizeBarCell): the model's SizeBytesRole, FractionRole and
// TintRole (the accent when invalid), drawn inside the cell's padding.
class SizeBarDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int padding = 6;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The area the cell offers its bar and text.
    static QRect contentRect(const QRect& cell) { return cell.adjusted(padding, 0, -padding, 0); }
};

}  // namespace quillmere
