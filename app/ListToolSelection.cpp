/*
 * Keeps the ticks as paths and turns them into confirmed deletions. Entries and sizes are worked
 * out by walking a shown list and looking each path up among the ticks, so a tick whose entry is
 * hidden or gone adds nothing to either. A deletion passes from the bar or a single entry through
 * the confirmation to the callback given at construction, and canDelete() is asked at both ends of
 * that path.
 */
#include "app/ListToolSelection.h"

#include <QPointer>

#include "app/EntrySortOrder.h"
#include "app/ListToolFrame.h"
#include "app/Platform.h"
#include "app/SelectionBar.h"
#include "app/SelectionSet.h"

namespace quillmere {

ListToolSelection::ListToolSelection(ListToolFrame* view, Shown shown,
                                     DeleteConfirmation::Perform deleteSelected)
    : QObject(view), view_(view), shown_(std::move(shown)) {
    selection_ = new SelectionSet(this);
    sortOrder_ = new EntrySortOrder(EntrySortOrder::largestFirst(), this);
    confirmation_ =
        new DeleteConfirmation(view, [this, perform = std::move(deleteSelected)](
                                         const std::unordered_set<FilePath>& urls, bool permanently) {
            // Asked a second time, since another deletion or an undo may have started while the
            // dialog waited.
            if (!canDelete()) return;  // the model would refuse it: the ticks stay
            perform(urls, permanently);
            // Single-entry requests end here too, so confirming one also clears the ticks on other
            // entries.
            selection_->clear();
        });

    bar_ = new SelectionBar(
        0, 0,
        [this] {
            SelectionSet::Paths shownPaths;
            for (const Entry& entry : shown_()) shownPaths.insert(entry.url);
            selection_->replace(std::move(shownPaths));
        },
        [this] { selection_->clear(); },
        [this] {
            if (canDelete()) confirmation_->request(PendingDeletion::many(selectedEntries()));
        },
        view);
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

// Takes the list from the caller, so a sync that has already filtered does not filter again. With
// ticks on entries of 300 and 200 bytes and only the first in `shown`, the result is 300.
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

void ListToolSelection::chooseFolder(std::function<void(const FolderChoice&)> handleImport) {
    // The answer can come after the view, which owns this object, is destroyed; the callback then
    // finds a null pointer and leaves handleImport, which may hold the view, uncalled.
    QPointer<ListToolSelection> self(this);
    Platform::current().chooseFolder(
        view_, [self, handleImport = std::move(handleImport)](const FolderChoice& choice) {
            if (!self) return;
            self->selection_->clear();
            handleImport(choice);
        });
}

void ListToolSelection::syncBar(bool tickable, const std::vector<Entry>& shown) {
    const bool visible = tickable && !shown.empty();
    view_->setSelectionBarVisible(visible);
    if (!visible) return;
    bar_->setDeleteAllowed(canDelete());
    bar_->setSelection(int64_t(selection_->size()), selectedSize(shown));
}

}  // namespace quillmere
