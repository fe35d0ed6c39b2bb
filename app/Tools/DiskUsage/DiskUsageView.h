#pragma once

#include <cstdint>
#include <vector>

#include "app/ListTool/ListToolFrame.h"
#include "core/Entry.h"

namespace quillmere {

class Breadcrumb;
class DisplayModePicker;
class EntryTable;
class FolderNavigatorViewModel;
class ScanProgressBar;
class ToolbarButton;
class TreemapView;

// The screen of "Espace disque" over its model: the list tools' frame with "Retour" before the
// folder button, "Rafraîchir" after "Arrêter" and, once loaded, the table/treemap switch before
// export and the count; the breadcrumb of the folder shown in the location row, the progress bar
// of its listing, the selection bar (table only) and the folder's children as a table or a
// treemap. The display mode is kept in the settings, so every view and every launch shows the
// mode chosen last.
class DiskUsageView : public ListToolFrame {
    Q_OBJECT
public:
    static constexpr int maxTreemapTiles = 200;

    explicit DiskUsageView(FolderNavigatorViewModel& model, QWidget* parent = nullptr);

    bool usesTreemap() const { return useTreemap_; }

    // "12 éléments · 3,4 Go".
    static QString countText(std::size_t count, int64_t totalSize);

protected:
    void sync() override;

private:
    void setUseTreemap(bool treemap);
    void scheduleExportUpdate();

    FolderNavigatorViewModel& model_;
    bool useTreemap_;
    bool exportUpdatePending_ = false;

    ToolbarButton* back_;
    ToolbarButton* refresh_;
    DisplayModePicker* mode_;
    Breadcrumb* breadcrumb_;
    ScanProgressBar* progress_;
    EntryTable* table_;
    TreemapView* treemap_;
};

}  // namespace quillmere
