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
struct FolderChoice;

// The ticks of a list tool's view and what acts on them: the SelectionSet, the table's sort order,
// the deletion confirmation and the shared SelectionBar, put in the frame's selection row. "Tout
// sélectionner" ticks what the filter shows, the trash asks to delete the ticked entries shown, and
// a confirmed deletion clears the ticks. Every change of the ticks asks the view for a sync. The
// view makes one in its constructor, over its model's filtered list and deletion:
//
//     ticks_ = new ListToolSelection(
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

    // The ticked entries the filter shows, in list order.
    std::vector<Entry> selectedEntries() const;
    // The size of the ticked entries among `shown`.
    int64_t selectedSize(const std::vector<Entry>& shown) const;

    // Whether the model takes a deletion now (false while one runs); asked live by the bar, the
    // menus and the confirmation. Always true unless set.
    void setCanDelete(std::function<bool()> canDelete) { canDelete_ = std::move(canDelete); }
    bool canDelete() const { return !canDelete_ || canDelete_(); }

    // Asks the confirmation for the one entry, labelled with its name; nothing while a deletion runs.
    void requestDeletion(const Entry& entry);
    // The folder picker, whose answer clears the ticks and goes to `handleImport`; nothing once
    // the view is gone.
    void chooseFolder(std::function<void(const FolderChoice&)> handleImport);

    // Shows the selection row while `tickable` (and `shown` has entries), with the count and the
    // size of the ticked entries among `shown`, its trash button disabled while a deletion runs.
    void syncBar(bool tickable, const std::vector<Entry>& shown);

private:
    ListToolFrame* view_;
    Shown shown_;
    std::function<bool()> canDelete_;
    SelectionSet* selection_;
    EntrySortOrder* sortOrder_;
    DeleteConfirmation* confirmation_;
    SelectionBar* bar_;
};

}  // namespace quillmere
