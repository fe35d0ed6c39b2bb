#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <vector>

#include "app/DeleteConfirmation.h"
#include "core/Entry.h"

namespace quillmere {

class EntrySortOrder;
class ListToolFrame;
class SelectionBar;
class SelectionSet;

// The ticks of a list tool's view and what acts on them: the SelectionSet, the table's sort order,
// the deletion confirmation and the shared SelectionBar, put in the frame's selection row. "Tout
// sélectionner" ticks the tickable list (what the filter shows), the trash asks to delete its
// ticked entries, and a confirmed deletion clears the ticks. Every change of the ticks asks the
// view for a sync. The frame makes one over its model's list and deletion:
//
//     listSelection_ = new ListToolSelection(
//         this, [this] { return model_.filteredEntries(); },
//         [this](const auto& urls, bool permanently) { model_.deleteSelected(urls, permanently); });
class ListToolSelection : public QObject {
    Q_OBJECT
public:
    using Shown = std::function<std::vector<Entry>()>;

    ListToolSelection(ListToolFrame* view, Shown shown, DeleteConfirmation::Perform deleteSelected);

    SelectionSet& selection() const { return *selection_; }
    EntrySortOrder& sortOrder() const { return *sortOrder_; }
    DeleteConfirmation& confirmation() const { return *confirmation_; }
    SelectionBar& bar() const { return *bar_; }

    // The ticked entries the filter shows, in list order.
    std::vector<Entry> selectedEntries() const;
    // The size of the ticked entries among `shown`.
    int64_t selectedSize(const std::vector<Entry>& shown) const;

    // Whether the model takes a deletion now (false while one runs); asked live by the bar, the
    // menus and the confirmation. Always true unless set.
    void setCanDelete(std::function<bool()> canDelete) { canDelete_ = std::move(canDelete); }
    bool canDelete() const { return !canDelete_ || canDelete_(); }

    // What "Tout sélectionner" does instead of ticking the whole tickable list.
    void setSelectAll(std::function<void()> selectAll) { selectAll_ = std::move(selectAll); }
    // What a confirmed deletion runs instead of the model's deletion; the ticks are cleared after.
    void setDeleteSelected(DeleteConfirmation::Perform deleteSelected) {
        deleteSelected_ = std::move(deleteSelected);
    }

    // Asks the confirmation for the one entry, labelled with its name; nothing while a deletion runs.
    void requestDeletion(const Entry& entry);
    // Asks the confirmation for the ticked entries of the tickable list; nothing while a deletion runs.
    void requestDeletionOfSelected();

    // Shows the selection row while `tickable` (and `shown` has entries), with the count and the
    // size of the ticked entries among `shown`, its trash button disabled while a deletion runs.
    void syncBar(bool tickable, const std::vector<Entry>& shown);
    // The same for a bar whose visibility and size the view works out.
    void syncBar(bool visible, int64_t selectedSize);

private:
    ListToolFrame* view_;
    Shown shown_;
    DeleteConfirmation::Perform deleteSelected_;
    std::function<void()> selectAll_;
    std::function<bool()> canDelete_;
    SelectionSet* selection_;
    EntrySortOrder* sortOrder_;
    DeleteConfirmation* confirmation_;
    SelectionBar* bar_;
};

}  // namespace quillmere
