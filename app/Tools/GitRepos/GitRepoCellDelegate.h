#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QStyledItemDelegate>

namespace quillmere {

// The repository cell of the Git finder's table: the row's symbol in its tint, then on two
// lines the repository folder's name (medium weight) over its full path (caption, secondary colour,
// shortened in the middle). The row's entry is its ".git" folder; the repository is its parent.
class GitRepoCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int symbolSize = 16;
    static constexpr int padding = 6;
    static constexpr int spacing = 8;
    static constexpr int lineSpacing = 1;

    // The height of a row that fits both lines.
    static int rowHeight(const QFont& base);

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    static QFont nameFont(const QFont& base);
    static QFont pathFont();

private:
    QPixmap symbol(const QString& name, const QColor& tint, qreal ratio) const;

    // One symbol in one colour at a time: re-rendered only when it, the tint or the screen changes.
    mutable QPixmap symbol_;
    mutable QString symbolName_;
    mutable QColor symbolTint_;
    mutable qreal symbolRatio_ = 0;
};

}  // namespace quillmere
