/*
 * Keeps a check box and one path's membership of a SelectionSet in step. The set holds the truth:
 * its changed signal leads to showSelection, which reads membership again, while a user's click
 * leads to insert or remove. A paint builds its look from the button's current state alone.
 */
#include "app/SelectionCheckbox.h"

#include <QPainter>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionButton>

#include "app/Widgets/CheckIndicator.h"

namespace quillmere {

SelectionCheckbox::SelectionCheckbox(SelectionSet& selection, FilePath url, QWidget* parent)
    : QCheckBox(parent), selection_(&selection), url_(std::move(url)) {
    setFocusPolicy(Qt::TabFocus);
    showSelection();
    connect(&selection, &SelectionSet::changed, this, &SelectionCheckbox::showSelection);
    // `clicked` comes from the user alone, never from showing the set's state.
    connect(this, &QAbstractButton::clicked, this, [this](bool checked) {
        // The set is held by QPointer, so once it is destroyed a click changes only the box.
        if (!selection_) return;
        if (checked) {
            selection_->insert(url_);
        } else {
            selection_->remove(url_);
        }
    });
}

void SelectionCheckbox::paintEvent(QPaintEvent*) {
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect box = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    CheckIndicator::State state;
    state.checked = isChecked();
    state.enabled = isEnabled();
    state.pressed = isDown();
    state.focused = hasFocus();
    QPainter painter(this);
    CheckIndicator::paint(painter, QRectF(box), palette(), state);
}

void SelectionCheckbox::showSelection() {
    if (!selection_) return;
    // Keeps setChecked from emitting toggled, so listeners don't take a refresh from the set for a
    // change of the box.
    const QSignalBlocker quiet(this);
    setChecked(selection_->contains(url_));
}

}  // namespace quillmere
