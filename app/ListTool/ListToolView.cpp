/*
 * Brings the widgets of a list tool in line with its model. The model's change signals request a
 * sync, and sync() reads the state and the filtered list once, then updates progress, export,
 * count, selection bar and table from them. The table must have been handed over with setTable()
 * before a sync gets as far as showing it.
 */
#include "app/ListTool/ListToolView.h"

#include <vector>

#include "app/EntryTable.h"
#include "app/ExportButton.h"
#include "app/ListTool/ListToolViewModel.h"
#include "app/ListTool/ShownEntries.h"
#include "core/SizeFormatter.h"

namespace quillmere {

// The list function captures the parameter, not model_, because the base class is built before
// model_ is initialised.
ListToolView::ListToolView(ListToolViewModel& model, Texts texts, QWidget* parent)
    : ListToolFrame(
          model, texts, [&model] { return model.filteredEntries(); }, parent),
      model_(model),
      countFormat_(texts.countFormat) {
    for (auto signal : ListToolViewModel::changeSignals())
        connect(&model_, signal, this, &ToolPage::requestSync);
}

void ListToolView::setTable(EntryTable* table) {
    table_ = table;
    table_->setCanDelete([this] { return listSelection().canDelete(); });
    addContent(table_);
}

void ListToolView::sync() {
    syncFrame();
    const ToolState& state = model_.state();
    const bool scanning = state.isScanning();
    const bool loaded = state.isLoaded();
    ShownEntries listed(model_);
    const std::vector<Entry>& shown = listed.list();

    setProgressVisible(scanning);
    if (loaded) {
        if (exportButton()->entries() != shown) exportButton()->setEntries(shown);
        setCount(countFormat_.arg(qulonglong(model_.entries().size()))
                     .arg(QString::fromStdString(SizeFormatter::string(model_.totalSize()))));
    } else {
        setCount(std::nullopt);
    }
    listSelection().syncBar(scanning || loaded, shown);

    if (!showStateContent(state, !model_.entries().empty())) {
        // take() gives the list away, so this has to stay the last use of `shown`.
        if (table_->entries() != shown) table_->setEntries(std::move(listed).take());
        showContent(table_);
    }
}

}  // namespace quillmere
