#pragma once

#include <cstdint>
#include <vector>

#include "app/ListToolFrame.h"
#include "core/Entry.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace quillmere {

class DeleteConfirmation;
class ElidedLabel;
class EntryTable;
class ExportButton;
class LargeFilesViewModel;
class ListToolSelection;
class ProgressLine;
class ScanningView;
class SelectionSet;
class ToolWelcome;

// The screen of "Gros fichiers" over its model: the toolbar (folder button, "Arrêter", the count
// picker, export and the count of files), the progress line, the banner of the last deletion, the
// selection bar and the content of the model's state. The ticks, the sort order and a pending
// confirmation are this view's own and start afresh each time the view is built.
class LargeFilesView : public ListToolFrame {
    Q_OBJECT
public:
    explicit LargeFilesView(LargeFilesViewModel& model, QWidget* parent = nullptr);

    // The ticked entries the filter shows, in list order.
    std::vector<Entry> selectedEntries() const;

    SelectionSet& selection() const;
    DeleteConfirmation& confirmation() const;

    // "1204 fichiers · 3,4 Go".
    static QString countText(std::size_t count, int64_t totalSize);
    // "Analyse en cours… 1204 fichiers examinés".
    static QString progressText(int64_t completed);

protected:
    void sync() override;
    void changeEvent(QEvent* event) override;

private:
    void chooseFolder();
    void fillLimitPicker();

    LargeFilesViewModel& model_;
    ListToolSelection* ticks_;

    QPushButton* choose_;
    QPushButton* stop_;
    QComboBox* limit_;
    ExportButton* export_;
    ElidedLabel* count_;
    ProgressLine* progress_;
    ToolWelcome* welcome_;
    ScanningView* scanning_;
    EntryTable* table_;
};

}  // namespace quillmere
