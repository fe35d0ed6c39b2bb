#pragma once

#include <cstdint>
#include <vector>

#include "app/ListToolFrame.h"
#include "core/Entry.h"

namespace quillmere {

class Breadcrumb;
class CompactButton;
class DeleteConfirmation;
class DisplayModePicker;
class ElidedLabel;
class EntryTable;
class ExportButton;
class FolderNavigatorViewModel;
class ListToolSelection;
class ScanProgressBar;
class ScanningView;
class SelectionSet;
class ToolWelcome;
class TreemapView;

// The screen of "Espace disque" over its model: the toolbar ("Retour", the folder button,
// "Arrêter", "Rafraîchir", then once loaded the table/treemap switch, export and the count), the
// breadcrumb of the folder shown, the progress bar of its listing, the banner of the last deletion,
// the selection bar (table only) and the folder's children as a table or a treemap. The ticks, the
// sort order and a pending confirmation are the view's own; the display mode is kept in the
// settings, so every view and every launch shows the mode chosen last.
class DiskUsageView : public ListToolFrame {
    Q_OBJECT
public:
    static constexpr int maxTreemapTiles = 200;

    explicit DiskUsageView(FolderNavigatorViewModel& model, QWidget* parent = nullptr);

    // The ticked children the filter shows, in list order.
    std::vector<Entry> selectedEntries() const;
    bool usesTreemap() const { return useTreemap_; }

    SelectionSet& selection() const;
    DeleteConfirmation& confirmation() const;

    // "12 éléments · 3,4 Go".
    static QString countText(std::size_t count, int64_t totalSize);

protected:
    void sync() override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void chooseFolder();
    void setUseTreemap(bool treemap);
    void scheduleExportUpdate();
    void fitToolbar();

    FolderNavigatorViewModel& model_;
    bool useTreemap_;
    bool exportUpdatePending_ = false;
    ListToolSelection* ticks_;

    CompactButton* back_;
    CompactButton* choose_;
    CompactButton* stop_;
    CompactButton* refresh_;
    DisplayModePicker* mode_;
    ExportButton* export_;
    ElidedLabel* count_;
    Breadcrumb* breadcrumb_;
    ScanProgressBar* progress_;
    ToolWelcome* welcome_;
    ScanningView* scanning_;
    EntryTable* table_;
    TreemapView* treemap_;
};

}  // namespace quillmere
