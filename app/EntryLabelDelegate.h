#pragma once

#include <QHash>
#include <QPixmap>
#include <QStyledItemDelegate>

namespace quillmere {

// A label cell of an entry table: the row's symbol in its tint, its text (shortened where the
// column says), an optional badge right after the text (an old folder's "ancien") and an optional
// symbol at the trailing edge (a folder's chevron). Symbols are rendered once per symbol, colour
// and size, not per cell.
class EntryLabelDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int symbolSize = 16;
    static constexpr int trailingSymbolSize = 10;
    static constexpr int padding = 6;
    static constexpr int spacing = 6;
    static constexpr int badgeHorizontalPadding = 6;
    static constexpr int badgeVerticalPadding = 1;

    // The badge's font: caption 2, semibold.
    static QFont badgeFont(const QFont& base);

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    static void paintBadge(QPainter* painter, const QRect& box, const QString& text, const QFont& font,
                           const QColor& tint);
    QPixmap symbol(const QString& name, int size, const QColor& tint, qreal ratio) const;

    mutable QHash<QString, QPixmap> pixmaps_;
};

}  // namespace quillmere
