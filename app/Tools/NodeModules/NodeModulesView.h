#pragma once

#include <QString>

#include <cstdint>
#include <vector>

#include "app/ListToolFrame.h"
#include "core/Entry.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace quillmere {

class AgeThreshold;
class DeleteConfirmation;
class ElidedLabel;
class ElidingButton;
class EntrySortOrder;
class ExportButton;
class FolderSearchProgress;
class FoundFolderTable;
class NodeModulesViewModel;
class ScanningView;
class SelectionBar;
class SelectionSet;
class ToolWelcome;

// The screen of the node_modules finder over its model: the toolbar (folder button, "Arrêter",
// the age picker "Ancien après", the old-folders button, export and the count found), the search's
// two-form progress row, the banner of the last deletion, the selection bar and the content of the
// model's state, whose table marks the old folders in orange. The ticks, the sort order and a
// pending confirmation are this view's own and start afresh each time the view is built.
class NodeModulesView : public ListToolFrame {
    Q_OBJECT
public:
    explicit NodeModulesView(NodeModulesViewModel& model, QWidget* parent = nullptr);

    // The ticked entries the filter shows, in list order.
    std::vector<Entry> selectedEntries() const;

    SelectionSet& selection() const { return *selection_; }
    DeleteConfirmation& confirmation() const { return *confirmation_; }

    // The age picker's French label of a threshold: "1 semaine", "1 mois"…
    static QString label(AgeThreshold threshold);
    // "12 trouvés · 3,4 Go".
    static QString countText(std::size_t count, int64_t totalSize);
    // "Supprimer anciens (3 · 1,2 Go)".
    static QString oldFoldersText(std::size_t count, int64_t totalSize);

protected:
    void sync() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void chooseFolder();
    // Ticks exactly the old folders, hidden ones included, and asks to delete them.
    void deleteOldFolders();
    // Where the toolbar is short of room: first the count goes, then "Choisir un dossier" shortens
    // down to its symbol, and only then the old-folders button.
    void fitToolbar();

    NodeModulesViewModel& model_;
    SelectionSet* selection_;
    EntrySortOrder* sortOrder_;
    DeleteConfirmation* confirmation_;

    ElidingButton* choose_;
    QPushButton* stop_;
    QLabel* thresholdTitle_;
    QComboBox* threshold_;
    ElidingButton* deleteOld_;
    ExportButton* export_;
    ElidedLabel* count_;
    FolderSearchProgress* progress_;
    SelectionBar* selectionBar_;
    ToolWelcome* welcome_;
    ScanningView* scanning_;
    FoundFolderTable* table_;
};

}  // namespace quillmere
