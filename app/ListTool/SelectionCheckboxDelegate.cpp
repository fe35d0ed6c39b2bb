/*
 * Draws a tick box in a table cell and turns clicks and keys into changes of the model's check
 * state. Painting and size both start from indicatorRect(), which takes the box size from the
 * widget's style. Input goes through toggle(), which keeps no state of its own: it reads the
 * current value from the index and writes the opposite back. The static helpers let other rows use
 * the same box and the same input rules with their own rectangle.
 */
#include "app/ListTool/SelectionCheckboxDelegate.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include "app/Widgets/CellPanel.h"
#include "app/Widgets/CheckIndicator.h"

namespace quillmere {

QRect SelectionCheckboxDelegate::indicatorRect(const QStyleOptionViewItem& option, const QWidget* widget) {
    const QStyle* style = CellPanel::styleOf(widget);
    const int width = style->pixelMetric(QStyle::PM_IndicatorWidth, &option, widget);
    const int height = style->pixelMetric(QStyle::PM_IndicatorHeight, &option, widget);
    // A 16 by 16 box in a 40 by 24 cell at the origin lands at x 12, y 4.
    return QStyle::alignedRect(option.direction, Qt::AlignCenter, QSize(width, height), option.rect);
}

void SelectionCheckboxDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
    CellPanel::paint(painter, option);
    // Only Qt::Checked draws a tick, so a partially checked row looks unticked, which matches how
    // toggle() reads it.
    paintIndicator(painter, option, indicatorRect(option, option.widget),
                   index.data(Qt::CheckStateRole).toInt() == Qt::Checked);
}

void SelectionCheckboxDelegate::paintIndicator(QPainter* painter, const QStyleOptionViewItem& option,
                                               const QRect& rect, bool ticked) {
    CheckIndicator::State state;
    state.checked = ticked;
    state.enabled = (option.state & QStyle::State_Enabled) != 0;
    CheckIndicator::paint(*painter, QRectF(rect), option.palette, state);
}

QSize SelectionCheckboxDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    const QRect box = indicatorRect(option, option.widget);
    // Adds 8 pixels to each dimension, which leaves 4 on every side of the centred box.
    return box.size() + QSize(8, 8);
}

bool SelectionCheckboxDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                            const QStyleOptionViewItem& option, const QModelIndex& index) {
    // Passing the whole cell as the area makes a click beside the box count too.
    return toggle(event, model, index, option.rect);
}

bool SelectionCheckboxDelegate::toggle(QEvent* event, QAbstractItemModel* model, const QModelIndex& index,
                                       const QRect& area) {
    // A row that is disabled or not checkable takes no event here, so its clicks and keys are left
    // to the view.
    if (!(index.flags() & Qt::ItemIsUserCheckable) || !(index.flags() & Qt::ItemIsEnabled)) return false;
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            // Taken here, so that neither reaches the view's own handling.
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // A press changes no check state, as the flip waits for the release. Other buttons and
            // presses outside the area return false.
            return mouse->button() == Qt::LeftButton && area.contains(mouse->position().toPoint());
        }
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton || !area.contains(mouse->position().toPoint()))
                return false;
            break;
        }
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // A key has no position, so `area` plays no part in this case.
            if (key != Qt::Key_Space && key != Qt::Key_Select) return false;
            break;
        }
        default:
            return false;
    }
    const bool ticked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    // A partially checked row counts as unticked and becomes checked. The result is the model's
    // answer, so a refused change returns false.
    return model->setData(index, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

}  // namespace quillmere
