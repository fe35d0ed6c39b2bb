/*
 * Draws a tick box in an item view's cell and flips the item's check state by mouse or keyboard.
 * The model holds the state: painting reads Qt::CheckStateRole, and editorEvent passes input to
 * toggle, which writes the opposite value back through setData. indicatorRect gives painting and
 * sizeHint the same box size, while clicks are tested against a wider area chosen by the caller.
 */
#include "app/SelectionCheckboxDelegate.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include "app/CellPanel.h"
#include "app/Colors.h"

namespace quillmere {

// Asks the style for the box size and centres it in the cell. With a 16 by 16 indicator, a 40 by
// 24 cell at (0, 0) puts the box at (12, 4).
QRect SelectionCheckboxDelegate::indicatorRect(const QStyleOptionViewItem& option, const QWidget* widget) {
    const QStyle* style = CellPanel::styleOf(widget);
    const int width = style->pixelMetric(QStyle::PM_IndicatorWidth, &option, widget);
    const int height = style->pixelMetric(QStyle::PM_IndicatorHeight, &option, widget);
    return QStyle::alignedRect(option.direction, Qt::AlignCenter, QSize(width, height), option.rect);
}

void SelectionCheckboxDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
    CellPanel::paint(painter, option);
    paintIndicator(painter, option, indicatorRect(option, option.widget),
                   index.data(Qt::CheckStateRole).toInt() == Qt::Checked);
}

void SelectionCheckboxDelegate::paintIndicator(QPainter* painter, const QStyleOptionViewItem& option,
                                               const QRect& rect, bool ticked) {
    const QWidget* widget = option.widget;
    QStyleOptionButton box;
    box.rect = rect;
    box.state = QStyle::State_Enabled;
    if (option.state & QStyle::State_Active) box.state |= QStyle::State_Active;
    box.state |= ticked ? QStyle::State_On : QStyle::State_Off;
    box.palette = option.palette;
    // Fusion draws the box's edge in the window colour made darker: black on black on a dark
    // palette. A light window colour for the box alone gives it a visible edge there.
    if (Colors::isDark(option.palette)) box.palette.setColor(QPalette::Window, QColor(160, 160, 160));
    box.direction = option.direction;
    CellPanel::styleOf(widget)->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, widget);
}

QSize SelectionCheckboxDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    const QRect box = indicatorRect(option, option.widget);
    // Leaves 4 pixels around the box on each side when the cell gets exactly this size.
    return box.size() + QSize(8, 8);
}

bool SelectionCheckboxDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                            const QStyleOptionViewItem& option, const QModelIndex& index) {
    // The whole cell is the target, so a click beside the small box still flips it.
    return toggle(event, model, index, option.rect);
}

bool SelectionCheckboxDelegate::toggle(QEvent* event, QAbstractItemModel* model, const QModelIndex& index,
                                       const QRect& area) {
    // An item must be both checkable and enabled; otherwise the event is left to the view.
    if (!(index.flags() & Qt::ItemIsUserCheckable) || !(index.flags() & Qt::ItemIsEnabled)) return false;
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            // Taken here, so that neither reaches the view's own handling.
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // Takes the press without flipping; the flip waits for the release. A double click
            // brings two releases, so it flips twice and ends where it began.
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
            // Keys have no position, so the area isn't tested for them.
            if (key != Qt::Key_Space && key != Qt::Key_Select) return false;
            break;
        }
        default:
            return false;
    }
    // A partly checked item counts as not ticked, so it becomes Checked.
    const bool ticked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    return model->setData(index, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

}  // namespace quillmere
