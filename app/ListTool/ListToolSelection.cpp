/*
 * Ties the ticks of a list view to the bar that counts them and to the confirmation that deletes
 * them. A change of the ticks requests a sync of the view, and syncBar() then hands the bar its
 * count, size and delete permission. A deletion goes from a request method through the
 * confirmation to deleteSelected_, with canDelete() asked at both ends.
 */
#include "app/ListTool/ListToolSelection.h"

#include "app/ListTool/EntrySortOrder.h"
#include "app/ListTool/ListToolFrame.h"
#include "app/ListTool/SelectionSet.h"
#include "app/SelectionBar.h"

namespace quillmere {

ListToolSelection::ListToolSelection(ListToolFrame* view, Shown shown,
                                     DeleteConfirmation::Perform deleteSelected)
    : QObject(view), view_(view), shown_(std::move(shown)), deleteSelected_(std::move(deleteSelected)) {
    selection_ = new SelectionSet(this);
    sortOrder_ = new EntrySortOrder(EntrySortOrder::largestFirst(), this);
    // The callback asks canDelete() again because a deletion may have started after the request
    // was accepted. It reads deleteSelected_ when it runs, so a function set later through
    // setDeleteSelected() is the one used.
    confirmation_ =
        new DeleteConfirmation(view, [this](const std::unordered_set<FilePath>& urls, bool permanently) {
            if (!canDelete()) return;  // the model would refuse it: the ticks stay
            deleteSelected_(urls, permanently);
            selection_->clear();
        });

    bar_ = new SelectionBar(
        0, 0,
        [this] {
            if (selectAll_) {
                selectAll_();
                return;
            }
            SelectionSet::Paths shownPaths;
            for (const Entry& entry : shown_()) shownPaths.insert(entry.url);
            selection_->replace(std::move(shownPaths));
        },
        [this] { selection_->clear(); }, [this] { requestDeletionOfSelected(); }, view);
    bar_->setObjectName(QStringLiteral("selectionBar"));
    view->setSelectionBar(bar_);

    connect(selection_, &SelectionSet::changed, view, &ListToolFrame::requestSync);
}

std::vector<Entry> ListToolSelection::selectedEntries() const {
    std::vector<Entry> ticked;
    for (const Entry& entry : shown_()) {
        if (selection_->contains(entry.url)) ticked.push_back(entry);
    }
    return ticked;
}

// Takes the caller's list so that a sync need not filter the model again. With entries of 100 and
// 250 bytes shown and only the second ticked, the result is 250.
int64_t ListToolSelection::selectedSize(const std::vector<Entry>& shown) const {
    int64_t total = 0;
    if (selection_->empty()) return total;
    for (const Entry& entry : shown) {
        if (selection_->contains(entry.url)) total += entry.sizeBytes;
    }
    return total;
}

void ListToolSelection::requestDeletion(const Entry& entry) {
    if (canDelete()) confirmation_->request(PendingDeletion::single(entry));
}

void ListToolSelection::requestDeletionOfSelected() {
    if (canDelete()) confirmation_->request(PendingDeletion::many(selectedEntries()));
}

void ListToolSelection::syncBar(bool tickable, const std::vector<Entry>& shown) {
    const bool visible = tickable && !shown.empty();
    syncBar(visible, visible ? selectedSize(shown) : 0);
}

void ListToolSelection::syncBar(bool visible, int64_t size) {
    view_->setSelectionBarVisible(visible);
    if (!visible) return;
    // Set outside the check below, since the permission can change while count and size stay the
    // same.
    bar_->setDeleteAllowed(canDelete());
    const auto count = int64_t(selection_->size());
    // Redrawing the bar renders its symbol again: only for a change.
    if (count != bar_->selectedCount() || size != bar_->selectedSize()) bar_->setSelection(count, size);
}

}  // namespace quillmere
