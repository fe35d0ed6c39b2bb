#include "app/ListTool/ListToolView.h"

#include <vector>

#include "app/EntryTable.h"
#include "app/ExportButton.h"
#include "app/ListTool/ListToolViewModel.h"
#include "core/SizeFormatter.h"

namespace quillmere {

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
    // Without a filter the model's own list is shown: a list of 50,000 entries is not copied on
    // every turn.
    const bool filtering = !model_.searchText().isEmpty();
    std::vector<Entry> filtered = filtering ? model_.filteredEntries() : std::vector<Entry>{};
    const std::vector<Entry>& shown = filtering ? filtered : model_.entries();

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
        if (table_->entries() != shown) {
            if (filtering) {
                table_->setEntries(std::move(filtered));  // its last use
            } else {
                table_->setEntries(shown);
            }
        }
        showContent(table_);
    }
}

}  // namespace quillmere
