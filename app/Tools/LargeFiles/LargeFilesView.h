#pragma once

#include <cstdint>

#include "app/ListTool/ListToolView.h"

class QComboBox;

namespace quillmere {

class EntryTable;
class LargeFilesViewModel;
class ProgressLine;

// The screen of "Gros fichiers" over its model: the list tools' screen with the count picker in
// the toolbar, the progress line and the table of files.
class LargeFilesView : public ListToolView {
    Q_OBJECT
public:
    explicit LargeFilesView(LargeFilesViewModel& model, QWidget* parent = nullptr);

    // "Analyse en cours… 1204 fichiers examinés".
    static QString progressText(int64_t completed);

protected:
    void sync() override;

private:
    void fillLimitPicker();

    LargeFilesViewModel& model_;
    QComboBox* limit_;
    ProgressLine* progress_;
    EntryTable* table_;
};

}  // namespace quillmere
