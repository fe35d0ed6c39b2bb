#include "app/SelectionCheckbox.h"

#include <QSignalBlocker>

namespace quillmere {

SelectionCheckbox::SelectionCheckbox(SelectionSet& selection, FilePath url, QWidget* parent)
    : QCheckBox(parent), selection_(&selection), url_(std::move(url)) {
    setFocusPolicy(Qt::TabFocus);
    showSelection();
    connect(&selection, &SelectionSet::changed, this, &SelectionCheckbox::showSelection);
    // `clicked` comes from the user alone, never from showing the set's state.
    connect(this, &QAbstractButton::clicked, this, [this](bool checked) {
        if (!selection_) return;
        if (checked) {
            selection_->insert(url_);
        } else {
            selection_->remove(url_);
        }
    });
}

void SelectionCheckbox::showSelection() {
    if (!selection_) return;
    const QSignalBlocker quiet(this);
    setChecked(selection_->contains(url_));
}

}  // namespace quillmere
