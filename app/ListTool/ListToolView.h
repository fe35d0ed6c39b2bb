#pragma once

#include <QString>

#include "app/ListTool/ListToolFrame.h"

namespace quillmere {

class EntryTable;
class ListToolViewModel;

// The screen of a list tool over its ListToolViewModel ("Gros fichiers", the folder finders): the
// frame, whose list is the model's filtered entries, shown in the tool's table once the scan has
// listed something; once loaded, "Exporter" writes what the filter shows and the count gives all
// entries and their size.
//
// A tool adds its controls with addToolbarControl() and its progress row, makes its table over
// listSelection() and hands it to setTable(), calls syncNow() at the end of its constructor and extends
// sync() for its controls and its progress row's text (the row shows while the model scans).
class ListToolView : public ListToolFrame {
    Q_OBJECT
public:
    struct Texts : ListToolFrame::Texts {
        QString countFormat;  // "%1 trouvés · %2": the number of all entries, their total size
    };

    ListToolView(ListToolViewModel& model, Texts texts, QWidget* parent = nullptr);

protected:
    void sync() override;

    // The table of the loaded list (the view takes it).
    void setTable(EntryTable* table);

private:
    ListToolViewModel& model_;
    QString countFormat_;
    EntryTable* table_ = nullptr;
};

}  // namespace quillmere
