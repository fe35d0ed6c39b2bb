#pragma once

#include <QHash>
#include <QPixmap>
#include <QStaticText>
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
    // The badge's text reads on its own fill over the row's `background`.
    static void paintBadge(QPainter* painter, const QRect& box, const QStaticText& text, const QFont& font,
                           const QColor& tint, const QColor& background);
    QPixmap symbol(const QString& name, int size, const QColor& tint, qreal ratio) const;
    // `text` shortened to `width` (whole with Qt::ElideNone) and laid out in `font`, kept for the
    // next paint (a shared copy: the cache may drop or move its own).
    QStaticText layout(const QString& text, Qt::TextElideMode elide, int width, const QFont& font,
                       const QFontMetrics& metrics) const;

    mutable QHash<QString, QPixmap> pixmaps_;
    mutable QHash<QString, QStaticText> layouts_;
    mutable QFont lastFont_;
    mutable QString lastFontKey_;
};

}  // namespace quillmere
