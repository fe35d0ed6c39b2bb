#pragma once

#include <QStyledItemDelegate>

#include "app/ListTool/EntryLabelDelegate.h"

namespace quillmere {

// Draws the rows of the duplicate finder's list: a group's header (its copies and size on the
// left, what it would free in orange on the right) and a copy (tick box, kind symbol in the
// kind's colour, full path shortened in the middle). A click on a copy's box ticks or unticks that
// one copy; a double click on the box does nothing more.
class DuplicateRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int rowHeight = 28;
    static constexpr int horizontalPadding = 16;
    static constexpr int spacing = 8;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // Where a copy row's tick box sits.
    static QRect checkboxRect(const QStyleOptionViewItem& option, const QWidget* widget);

private:
    void paintHeader(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void paintCopy(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;

    // The symbol and path of a copy, drawn as the entry tables draw their names.
    EntryLabelDelegate label_;
};

}  // namespace quillmere
